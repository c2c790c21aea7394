# How a Unicode character of the source texts ends up in the book: as
# JIS X 0208 text, as a narrow external character drawn from our own 8x16
# font, as a blank, or not at all. Both the glyph step and the parser use
# this, so they always agree on the set of external characters.
package CharMap;

use strict;
use warnings;
use Encode ();
use Unicode::Normalize ();
use File::Basename ();

my %glyphs;        # name -> [16 row strings]
my $loaded = 0;

my %mark_names = (
    0x0300 => 'grave', 0x0301 => 'acute', 0x0302 => 'circumflex',
    0x0303 => 'tilde', 0x0308 => 'diaeresis', 0x030A => 'ring',
    0x030C => 'caron', 0x0327 => 'cedilla',
);

# Light box-drawing characters: which arms (left, right, up, down) they have.
my %box_arms = (
    0x2500 => 'lr', 0x2502 => 'ud', 0x250C => 'rd', 0x2510 => 'ld',
    0x2514 => 'ru', 0x2518 => 'lu', 0x251C => 'rud', 0x2524 => 'lud',
    0x252C => 'lrd', 0x2534 => 'lru', 0x253C => 'lrud',
);

# Characters that stay narrow even though JIS X 0208 has a full-width form:
# punctuation and symbols of Latin text, and the lines of ASCII tables, which
# would break running English text or table columns when drawn full-width.
sub prefers_narrow {
    my $cp = shift;
    return $cp >= 0x00A0 && $cp <= 0x024F
        || $cp >= 0x2000 && $cp <= 0x206F
        || $cp == 0x2122 || $cp == 0x2212
        || exists $box_arms{$cp};
}

sub load_font {
    my $file = shift // File::Basename::dirname(__FILE__) . '/narrow-font.txt';
    return if $loaded;
    open(my $fh, '<', $file) or die "$file: $!\n";
    my ($name, @rows);
    while (my $line = <$fh>) {
        chomp $line;
        next if $line =~ /^#/ && $line !~ /^[#.]{8}$/;
        if ($line eq '') {
            die "$file: glyph $name has " . scalar(@rows) . " rows\n" if defined $name && @rows != 16;
            $glyphs{$name} = [@rows] if defined $name;
            ($name, @rows) = ();
        } elsif (!defined $name) {
            $name = $line;
        } else {
            die "$file: bad row in $name: $line\n" unless $line =~ /^[#.]{8}$/;
            push @rows, $line;
        }
    }
    $glyphs{$name} = [@rows] if defined $name && @rows == 16;
    $loaded = 1;
}

sub _or_rows {
    my ($base, $mark, $shift) = @_;
    my @out = @$base;
    for my $r (0 .. 15) {
        my $src = $r + $shift;
        next if $src < 0 || $src > 15;
        my @o = split //, $out[$r];
        my @m = split //, $mark->[$src];
        $o[$_] = '#' for grep { $m[$_] eq '#' } 0 .. 7;
        $out[$r] = join '', @o;
    }
    return \@out;
}

sub _box_glyph {
    my $arms = shift;
    my @g = map { [('.') x 8] } 0 .. 15;
    my ($row, $col) = (8, 3);
    $g[$row][$_] = '#' for ($arms =~ /l/ ? 0 : $col) .. ($arms =~ /r/ ? 7 : $col);
    $g[$_][$col] = '#' for ($arms =~ /u/ ? 0 : $row) .. ($arms =~ /d/ ? 15 : $row);
    return [map { join '', @$_ } @g];
}

# The 16 rows of our glyph for a character, or undef when we draw none.
sub glyph {
    my $ch = shift;
    load_font();
    my $cp = ord $ch;
    my $own = $glyphs{sprintf 'U+%04X', $cp};
    return $own if $own;
    return _box_glyph($box_arms{$cp}) if exists $box_arms{$cp};
    my ($base, @marks) = split //, Unicode::Normalize::NFD($ch);
    return undef unless @marks && defined $base;
    my $g = $base eq 'i' ? $glyphs{'U+0131'} : $glyphs{"base-$base"};
    return undef unless $g;
    my $capital = $base =~ /\p{Lu}/;
    for my $m (@marks) {
        my $name = $mark_names{ord $m} or return undef;
        my $shift = ($capital && $name ne 'cedilla') ? 3 : 0;
        $g = _or_rows($g, $glyphs{"mark-$name"}, $shift);
    }
    return $g;
}

# JIS X 0208 as EUC-JP bytes, or undef. EUC-JP also covers JIS X 0212 and
# half-width kana, which EPWING text cannot hold, so only two-byte codes pass.
sub jis {
    my $ch = shift;
    my $bytes = Encode::encode('euc-jp', $ch, Encode::FB_QUIET);
    return $bytes =~ /^[\xA1-\xFE]{2}$/ ? $bytes : undef;
}

# ('text', bytes) | ('narrow', name) | ('space') | ('drop')
sub classify {
    my $ch = shift;
    my $cp = ord $ch;
    return ('text', $ch) if $cp >= 0x20 && $cp < 0x7F;
    return ('space') if $cp == 0x09 || $cp == 0xA0 || ($cp >= 0x2000 && $cp <= 0x200A) || $cp == 0x202F;
    return ('drop') if $cp < 0x20 || $cp == 0x7F || $cp == 0xAD || ($cp >= 0x200B && $cp <= 0x200F) || $cp == 0xFEFF;
    if (prefers_narrow($cp) || !defined jis($ch)) {
        return ('narrow', sprintf('u%04x', $cp)) if glyph($ch);
    }
    my $j = jis($ch);
    return ('text', $j) if defined $j;
    return ('narrow', 'unknown');
}

# A character as it may appear in a search word: accents stripped, then
# ASCII or JIS X 0208; anything else is left out.
sub search_form {
    my $s = Unicode::Normalize::NFD(shift);
    $s =~ s/\p{Mn}//g;
    my $out = '';
    for my $ch (split //, $s) {
        my $cp = ord $ch;
        if ($cp >= 0x20 && $cp < 0x7F) { $out .= $ch; next }
        if ($cp == 0xA0) { $out .= ' '; next }
        if ($cp == 0xDF) { $out .= 'ss'; next }
        my $j = jis($ch);
        $out .= $j if defined $j && !prefers_narrow($cp);
    }
    utf8::downgrade($out);
    return $out;
}

sub xbm {
    my ($name, $rows) = @_;
    my @bytes;
    for my $row (@$rows) {
        my $v = 0;
        for my $c (0 .. 7) { $v |= 1 << $c if substr($row, $c, 1) eq '#' }
        push @bytes, sprintf('0x%02x', $v);
    }
    return "#define ${name}_width 8\n#define ${name}_height 16\n"
        . "static unsigned char ${name}_bits[] = {\n   "
        . join(', ', @bytes) . "};\n";
}

sub glyph_named {
    my $name = shift;
    load_font();
    return $glyphs{unknown} if $name eq 'unknown';
    return glyph(chr hex substr($name, 1));
}

1;
