#!/usr/bin/perl
# ENTRIES entries (argument, default 100000). Entry n has the heading
# "w<n> 【語<n>】", the search words "w<n>" and "語<n>", and the keywords
# "k<n mod 1000>" and "all", so prefixes and keywords give many hits.
use strict;
use warnings;
use Encode qw(encode decode);
use FreePWING::FPWUtils::FPWParser;

our ($text, $heading, $word2, $keyword);
initialize_fpwparser('text' => \$text, 'heading' => \$heading,
                     'word2' => \$word2, 'keyword' => \$keyword);

sub e { return encode('euc-jp', decode('UTF-8', $_[0])); }
sub ok { $_[0] or die "$0: " . $_[1]->error_message() . "\n"; }

my $entries = $ARGV[0] || 100000;
for my $n (1 .. $entries) {
    my $word = sprintf('w%06d', $n);
    my $head = e("$word 【語$n】");
    ok($text->new_entry(), $text);
    ok($heading->new_entry(), $heading);
    ok($heading->add_text($head), $heading);
    ok($text->add_keyword_start(), $text);
    ok($text->add_text($head), $text);
    ok($text->add_keyword_end(), $text);
    ok($text->add_newline(), $text);
    ok($text->add_text(e("Body of entry $n.")), $text);
    ok($text->add_newline(), $text);
    my $hp = $heading->entry_position();
    my $tp = $text->entry_position();
    ok($word2->add_entry($word, $hp, $tp), $word2);
    ok($word2->add_entry(e("語$n"), $hp, $tp), $word2);
    ok($keyword->add_entry(sprintf('k%03d', $n % 1000), $hp, $tp), $keyword);
    ok($keyword->add_entry('all', $hp, $tp), $keyword);
}

finalize_fpwparser('text' => \$text, 'heading' => \$heading,
                   'word2' => \$word2, 'keyword' => \$keyword);
