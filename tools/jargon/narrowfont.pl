#!/usr/bin/perl
# Writes the narrow external characters a set of dictd texts needs:
# one XBM per character and the list FreePWING's fpwhalfchar reads, and the
# gaiji map that gives viewers the Unicode character behind each.
#   narrowfont.pl OUTDIR DICT...   (DICT: dictd data, plain or .dz)
# OUTDIR gets halfchar.txt, glyphs/NAME.xbm and gaiji.map; the list and the
# map are empty when the texts need no external characters.
use strict;
use warnings;
use FindBin;
use lib $FindBin::Bin;
use CharMap;

my ($out, @inputs) = @ARGV;
die "usage: $0 OUTDIR DICT...\n" unless defined $out && @inputs;

my %names;
for my $file (@inputs) {
    my $cmd = $file =~ /\.dz$|\.gz$/ ? "gzip -dc '$file'" : "cat '$file'";
    open(my $fh, '-|:encoding(UTF-8)', $cmd) or die "$file: $!\n";
    my %seen;
    while (my $line = <$fh>) {
        $seen{$_} = 1 for $line =~ /([^\x00-\x7F])/g;
    }
    close $fh or die "$file: cannot read\n";
    for my $ch (keys %seen) {
        my ($kind, $name) = CharMap::classify($ch);
        $names{$name} = 1 if $kind eq 'narrow';
    }
}

mkdir $out;
mkdir "$out/glyphs";
open(my $list, '>', "$out/halfchar.txt") or die "$out/halfchar.txt: $!\n";
for my $name (sort keys %names) {
    my $file = "$out/glyphs/$name.xbm";
    open(my $x, '>', $file) or die "$file: $!\n";
    print $x CharMap::xbm($name, CharMap::glyph_named($name));
    close $x;
    print $list "$name\tglyphs/$name.xbm\n";
}
close $list;

# fpwhalfchar numbers the characters in the order of the list, from A121 on,
# row by row (cells 21 to 7E); the map follows the same order. The glyph
# drawn for characters we have no glyph of stands for no one character.
open(my $map, '>', "$out/gaiji.map") or die "$out/gaiji.map: $!\n";
my $code = 0xA121;
for my $name (sort keys %names) {
    printf $map "h%04X\tu%04X\n", $code, hex(substr($name, 1)) if $name =~ /^u[0-9a-f]+$/;
    $code += ($code & 0xFF) == 0x7E ? 0xA3 : 1;
}
close $map or die "$out/gaiji.map: $!\n";
