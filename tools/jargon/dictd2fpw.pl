#!/usr/bin/perl
# FreePWING parser: turns one dictd dictionary (index + data) into the text,
# headings, word, keyword, menu and copyright files of one EPWING subbook.
# fpwmake runs it as  dictd2fpw.pl -workdir DIR OPTIONS:
#   --index FILE --dict FILE   the dictd pair (data plain or dictzip)
#   --style jargon|devil       how entries are laid out in the source
#   --only FILE                keep only entries with these headwords (one a line)
#   --limit N                  keep only the first N entries
# {word} in the text becomes a reference when "word" is the headword of a
# kept entry; other braces stay as they are.
use strict;
use warnings;
use FindBin;
use lib $FindBin::Bin;
use Getopt::Long qw(GetOptionsFromArray);
use Encode qw(decode encode);
use FreePWING::FPWUtils::FPWParser;
use CharMap;

my %opt = (style => 'jargon', limit => 0);
GetOptionsFromArray(\@ARGV, \%opt, 'index=s', 'dict=s', 'style=s', 'only=s', 'limit=i')
    && $opt{index} && $opt{dict}
    or die "usage: $0 -workdir DIR --index FILE --dict FILE [--style jargon|devil] [--only FILE] [--limit N]\n";
die "$0: unknown style $opt{style}\n" unless $opt{style} =~ /^(jargon|devil)$/;

our ($text, $heading, $word2, $keyword, $menu, $copyright);
initialize_fpwparser('text' => \$text, 'heading' => \$heading, 'word2' => \$word2,
                     'keyword' => \$keyword, 'menu' => \$menu, 'copyright' => \$copyright);

sub ok { $_[0] or die "$0: " . $_[1]->error_message() . "\n" }

# ---- reading the dictd pair ------------------------------------------------

my $b64 = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';
sub b64num { my $v = 0; $v = $v * 64 + index($b64, $_) for split //, shift; $v }

my $data = do {
    my $cmd = $opt{dict} =~ /\.(dz|gz)$/ ? "gzip -dc '$opt{dict}'" : "cat '$opt{dict}'";
    open(my $fh, '-|:raw', $cmd) or die "$opt{dict}: $!\n";
    local $/; my $d = <$fh>;
    close $fh or die "$opt{dict}: cannot read\n";
    $d;
};

my (@blocks, %block_at, $info);
open(my $ix, '<:encoding(UTF-8)', $opt{index}) or die "$opt{index}: $!\n";
while (my $line = <$ix>) {
    chomp $line;
    my ($word, $off, $len) = split /\t/, $line;
    next unless defined $len;
    my ($o, $l) = (b64num($off), b64num($len));
    if ($word =~ /^00-?database-?info$/) { $info = decode('UTF-8', substr($data, $o, $l)); next }
    next if $word =~ /^00-?database/;
    my $b = $block_at{"$o/$l"} //= do { push @blocks, { off => $o, len => $l, words => [] }; $blocks[-1] };
    push @{$b->{words}}, $word;
}
close $ix;

if ($opt{only}) {
    open(my $fh, '<:encoding(UTF-8)', $opt{only}) or die "$opt{only}: $!\n";
    my %want = map { chomp; (lc($_) => 1) } grep { /\S/ } <$fh>;
    @blocks = grep { my $b = $_; grep { $want{lc $_} } @{$b->{words}} } @blocks;
}
splice(@blocks, $opt{limit}) if $opt{limit} && @blocks > $opt{limit};

# ---- laying out one entry ----------------------------------------------------

my $box = qr/[\x{2500}-\x{257F}]/;

sub indent_of { $_[0] =~ /^( *)/; length $1 }

my %tag_of;
my $link_re = qr/\{([^{}\x{2502}]{1,80})\}/;

# What {inner} becomes: the tag of the entry it names, '' for plain words
# (a link to an entry we do not have: the braces go), undef to keep the
# braces (program text and the like).
sub link_target {
    (my $inner = shift) =~ s/^\s+|\s+$//g;
    my $tag = $tag_of{link_key($inner)};
    return $tag if $tag;
    return $inner =~ /^\w[\w\s.,'\/&+*!-]*$/ ? '' : undef;
}

# Soft hyphens are hyphenation hints and go. In table rows they still hold a
# column, as do the braces of links, so each cell gets blanks back at its end.
sub fix_row {
    my $line = shift;
    return $line =~ s/\x{AD}//gr unless $line =~ $box;
    return join '', map {
        my $n = tr/\x{AD}//;
        s/\x{AD}//g;
        $n += 2 * grep { defined link_target($_) } /$link_re/g;
        $_ . (' ' x $n)
    } split /(?=\x{2502})/, $line;
}

# The sources are wrapped at a fixed width; join wrapped lines back into
# paragraphs so the viewer can wrap them to its own width. Lines that are
# short, indented differently, list items or table rows keep their breaks.
sub reflow {
    my ($style, @lines) = @_;
    my @out;
    for my $line (@lines) {
        my $prev = @out ? $out[-1] : undef;
        my $join = defined $prev && $prev =~ /\S/ && $line =~ /\S/
            && $prev !~ $box && $line !~ $box
            && $line !~ /^\s*(?:[\x{25A1}*\x{2022}]|\d+\.\s|[-o]\s)/;
        if ($join) {
            my ($pi, $ci) = (indent_of($prev), indent_of($line));
            $join = $style eq 'jargon'
                ? ($ci == $pi && $ci <= 4 && length($prev) >= 60)
                : ($ci == 0 && length($prev) >= 50);
        }
        if ($join) {
            (my $rest = $line) =~ s/^\s+//;
            # Words broken at a hyphen and addresses broken at a slash close up.
            my $close = $prev =~ /[a-z]-$/ || $prev =~ m{(?:://|www\.)\S*/$};
            $out[-1] = $close ? $prev . $rest : $prev . ' ' . $rest;
        } else {
            push @out, $line;
        }
    }
    return @out;
}

sub trim_blank_lines {
    my @l = @_;
    shift @l while @l && $l[0] !~ /\S/;
    pop @l while @l && $l[-1] !~ /\S/;
    return @l;
}

# Splits an entry into headword, the rest of the first line (devil) or the
# pronunciation line (jargon), and the body lines.
sub parse_entry {
    my ($style, $t, $words) = @_;
    my @lines = map { s/\s+$//r } split /\n/, $t;
    if ($style eq 'jargon') {
        my $head = shift(@lines) // '';
        $head =~ s/^\s+|\s+$//g;
        my $pron = '';
        if (@lines && $lines[0] =~ /^\s+\S/) {
            ($pron = shift @lines) =~ s/^\s+//;
            $pron =~ s{^//,?\s*}{};
        }
        @lines = trim_blank_lines(@lines);
        my $base = 1e9;
        for (grep { /\S/ } @lines) { my $i = indent_of($_); $base = $i if $i < $base }
        $base = 0 if $base == 1e9;
        @lines = map { substr($_, length($_) < $base ? length($_) : $base) } @lines;
        return ($head eq '' ? $words->[0] : $head, $pron, 0, @lines);
    }
    my $first = shift(@lines) // '';
    my ($head, $rest) = ('', $first);
    my $token = qr/[A-Z0-9][A-Z0-9'.\-]*\??(?![A-Za-z])/;
    my @m = $first =~ /^($token(?:(?:,\s*|\s+or\s+|\s+)$token)*)(.*)$/;
    if (@m && $m[0] =~ /[A-Z]/) {
        ($head, $rest) = @m;
        $rest = ".$rest" if $head !~ /\..*\./ && $head =~ s/\.$//;
    } else {
        $head = uc $words->[0];
        $rest = $first;
    }
    # The first line stays in the body (so it is reflowed with the rest) and
    # loses its headword afterwards; the keyword line shows the headword.
    return ($head, '', length($first) - length($rest), trim_blank_lines($first, @lines));
}

# ---- writing -----------------------------------------------------------------

# Writes Unicode text (newlines included) to a FreePWING text-like object.
sub put {
    my ($out, $s) = @_;
    my $run = '';
    my $flush = sub {
        return if $run eq '';
        utf8::downgrade($run);
        ok($out->add_text($run), $out);
        $run = '';
    };
    for my $ch (split //, $s) {
        if ($ch eq "\n") { $flush->(); ok($out->add_newline(), $out); next }
        my ($kind, $v) = CharMap::classify($ch);
        if ($kind eq 'text') { $run .= $v }
        elsif ($kind eq 'space') { $run .= ' ' }
        elsif ($kind eq 'narrow') { $flush->(); ok($out->add_half_user_character($v), $out) }
    }
    $flush->();
}

# Body text: in the devil's dictionary _words_ are italics in the source.
sub put_body {
    my ($out, $s) = @_;
    return put($out, $s) unless $opt{style} eq 'devil';
    my $pos = 0;
    while ($s =~ /(?<![\w_])_([^_]{1,200}?)_(?![\w_])/g) {
        my ($inner, $start, $end) = ($1, $-[0], $+[0]);
        put($out, substr($s, $pos, $start - $pos));
        ok($out->add_emphasis_start(), $out);
        put($out, $inner);
        ok($out->add_emphasis_end(), $out);
        $pos = $end;
    }
    put($out, substr($s, $pos));
}

sub link_key { my $k = lc shift; $k =~ s/\s+/ /g; $k =~ s/^ | $//g; $k }

# Word as FreePWING files it (upper case, no blanks, apostrophes or hyphens),
# to drop duplicates before they turn into duplicate hits.
sub word_key { my $k = uc shift; $k =~ s/[ '\-]//g; $k }

for my $i (0 .. $#blocks) {
    my $b = $blocks[$i];
    $b->{tag} = "e$i";
    my $raw = decode('UTF-8', substr($data, $b->{off}, $b->{len}));
    $raw =~ s/\r//g;
    my ($head, $pron, $cut, @body) = parse_entry($opt{style}, $raw, $b->{words});
    @$b{qw(head pron cut lines)} = ($head, $pron, $cut, \@body);
    # "Utah teapot, the" is linked as {Utah teapot}.
    $tag_of{link_key($_)} //= $b->{tag} for map { ($_, s/,\s*(?:the|a|an)$//ir) } $head, @{$b->{words}},
        ($opt{style} eq 'devil' ? split(/,\s*|\s+or\s+/, $head) : ());
}
for my $b (@blocks) {
    my @body = reflow($opt{style}, map { fix_row($_) } @{$b->{lines}});
    $b->{rest} = $b->{cut} ? substr(shift @body, $b->{cut}) : '';
    $b->{body} = join("\n", @body);
}

my ($links, $plain_braces) = (0, 0);
for my $b (@blocks) {
    ok($text->new_entry(), $text);
    ok($heading->new_entry(), $heading);
    put($heading, $b->{head});
    ok($text->add_entry_tag($b->{tag}), $text);
    ok($text->add_keyword_start(), $text);
    put($text, $b->{head});
    ok($text->add_keyword_end(), $text);
    my $body = $b->{rest} . ($b->{pron} ne '' ? "\n$b->{pron}" : '') . "\n";
    $body .= "$b->{body}\n" if $b->{body} ne '';
    # {target} spans may run over a line break; the text keeps its breaks.
    my $pos = 0;
    while ($body =~ /$link_re/g) {
        my ($inner, $start, $end) = ($1, $-[0], $+[0]);
        $inner =~ s/^\s+|\s+$//g;
        my $tag = link_target($inner);
        next unless defined $tag;
        put_body($text, substr($body, $pos, $start - $pos));
        if ($tag eq '') {
            put($text, $inner);
            $plain_braces++;
        } else {
            ok($text->add_reference_start(), $text);
            put($text, $inner);
            ok($text->add_reference_end($tag), $text);
            $links++;
        }
        $pos = $end;
    }
    put_body($text, substr($body, $pos));

    my $hp = $heading->entry_position();
    my $tp = $text->entry_position();
    # Search words: the index's words and the headword (in the devil's
    # dictionary each of its alternatives); the same word twice would give
    # the same entry twice in a hit list.
    my @words = (@{$b->{words}}, $opt{style} eq 'devil' ? split(/,\s*|\s+or\s+/, $b->{head}) : $b->{head});
    my %seen;
    for my $w (@words) {
        my $f = CharMap::search_form($w);
        $f =~ s/^\s+|[\s?!,;:]+$//g;
        my $k = word_key($f);
        next if $k eq '' || length($k) > 120 || $seen{$k}++;
        ok($word2->add_entry($f, $hp, $tp), $word2);
    }
    # Keyword search: each word of a headword of two or more words.
    my @parts = grep { length(word_key($_)) >= 2 } split /[\s\/]+/, CharMap::search_form($b->{head});
    if (@parts >= 2) {
        my %kseen;
        for my $p (@parts) {
            next if $kseen{word_key($p)}++;
            ok($keyword->add_entry($p, $hp, $tp), $keyword);
        }
    }
}

# Menu: an index by initial letter, each pointing at the first entry there.
ok($menu->new_context(), $menu);
ok($menu->new_entry(), $menu);
put($menu, "Index\n");
my %first;
for my $b (@blocks) {
    my ($c) = uc(CharMap::search_form($b->{head})) =~ /([A-Z])/;
    $c = '#' if !defined $c || uc(substr(CharMap::search_form($b->{head}), 0, 1)) ne $c;
    $first{$c} //= $b->{tag};
}
for my $c (sort keys %first) {
    ok($menu->add_reference_start(), $menu);
    put($menu, $c eq '#' ? 'Symbols and digits' : $c);
    ok($menu->add_reference_end($first{$c}), $menu);
    put($menu, "\n");
}

ok($copyright->new_entry(), $copyright);
my $notice = $info // 'Public domain.';
$notice =~ s/^00-?database-?info\s*\n//;
put($copyright, join("\n", trim_blank_lines(map { fix_row(s/\s+$//r) } split /\n/, $notice)) . "\n");

finalize_fpwparser('text' => \$text, 'heading' => \$heading, 'word2' => \$word2,
                   'keyword' => \$keyword, 'menu' => \$menu, 'copyright' => \$copyright);
printf STDERR "%s: %d entries, %d references, %d links to missing entries\n",
    $opt{style}, scalar(@blocks), $links, $plain_braces;
