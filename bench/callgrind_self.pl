#!/usr/bin/perl
# callgrind_self.pl - self cost (first event, Ir) of every function in a
# callgrind output file, one line each: "IR<TAB>OBJECT<TAB>FUNCTION".
#
# A function's self cost is the sum of its cost lines, excluding the line
# after each "calls=" (that one is the inclusive cost of the call). Inlined
# code (fi=/fe=) stays with the function it was inlined into, whatever file
# it came from; this is why the table is built here and not from
# callgrind_annotate, which splits such code off by file.
use strict;
use warnings;

my (%obname, %fnname);
my ($ob, $fn) = ('???', '???');
my $skip = 0;
my %self;

sub name {
    my ($map, $text) = @_;
    if ($text =~ /^\((\d+)\)\s*(.*)$/) {
        $map->{$1} = $2 if length $2;
        return $map->{$1} // "($1)";
    }
    return $text;
}

while (my $line = <>) {
    chomp $line;
    if ($line =~ /^ob=(.*)$/) {
        $ob = name(\%obname, $1);
    } elsif ($line =~ /^cob=(.*)$/) {
        name(\%obname, $1);
    } elsif ($line =~ /^fn=(.*)$/) {
        $fn = name(\%fnname, $1);
    } elsif ($line =~ /^cfn=(.*)$/) {
        name(\%fnname, $1);
    } elsif ($line =~ /^calls=/) {
        $skip = 1;
    } elsif ($line =~ /^[0-9+\-*]/) {
        my @f = split ' ', $line;
        if ($skip) {
            $skip = 0;
        } elsif (@f >= 2) {
            $self{"$ob\t$fn"} += $f[1];
        }
    }
}

for my $key (sort { $self{$b} <=> $self{$a} } keys %self) {
    print "$self{$key}\t$key\n";
}
