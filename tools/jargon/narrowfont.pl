#!/usr/bin/perl
# Writes the narrow external characters a set of dictd texts needs:
# one XBM per character and the list FreePWING's fpwhalfchar reads.
#   narrowfont.pl OUTDIR DICT...   (DICT: dictd data, plain or .dz)
# OUTDIR gets halfchar.txt and glyphs/NAME.xbm; the list is empty when the
# texts need no external characters.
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
