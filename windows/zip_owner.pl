#!/usr/bin/perl
# zip_owner.pl ZIP... - sets the owner that each zip records of its files
# to root (uid and gid 0), in place. CPack's zips keep, in every entry's
# Info-ZIP Unix extra field (0x7875), the uid and gid of the user who
# built them, so that two builds of one source by two users would differ
# in those bytes alone; the tar archives of a release are made with
# --owner=0 --group=0 alike. Only those fields change: the entries, their
# data and every offset stay as they are. A file that is not a zip this
# can read, or an entry it cannot follow, stops it with status 1.
use strict;
use warnings;

sub fail { die "zip_owner.pl: $_[0]\n" }

# owner_to_root(\$zip, OFFSET, LENGTH, WHERE): in the extra field at
# OFFSET, every Unix extra field's uid and gid become 0.
sub owner_to_root {
    my ($zip, $at, $len, $where) = @_;
    my $end = $at + $len;
    while ($at + 4 <= $end) {
        my ($id, $size) = unpack 'v v', substr($$zip, $at, 4);
        my $data = $at + 4;
        fail "$where: an extra field runs past its end" if $data + $size > $end;
        if ($id == 0x7875) {
            my $p = $data + 1;    # past the version
            for my $which (qw(uid gid)) {
                fail "$where: a short $which" if $p + 1 > $data + $size;
                my $n = unpack 'C', substr($$zip, $p, 1);
                fail "$where: a short $which" if $p + 1 + $n > $data + $size;
                substr($$zip, $p + 1, $n) = "\0" x $n;
                $p += 1 + $n;
            }
        }
        $at = $data + $size;
    }
}

for my $file (@ARGV) {
    open my $in, '<:raw', $file or fail "cannot read $file: $!";
    my $zip = do { local $/; <$in> };
    close $in;
    # The end of central directory record: the last "PK\5\6".
    my $eocd = rindex $zip, "PK\x05\x06";
    fail "$file: no end of central directory" if $eocd < 0 || $eocd + 22 > length $zip;
    my ($entries, $cd_size, $cd_at) = unpack 'v V V', substr($zip, $eocd + 10, 10);
    my $at = $cd_at;
    for my $n (1 .. $entries) {
        fail "$file: central directory entry $n is not where it should be"
            if substr($zip, $at, 4) ne "PK\x01\x02";
        my ($name_len, $extra_len, $comment_len) = unpack 'v v v', substr($zip, $at + 28, 6);
        my $local = unpack 'V', substr($zip, $at + 42, 4);
        my $name = substr $zip, $at + 46, $name_len;
        owner_to_root(\$zip, $at + 46 + $name_len, $extra_len, "$file: $name");
        fail "$file: $name: no local header at its offset" if substr($zip, $local, 4) ne "PK\x03\x04";
        my ($lname_len, $lextra_len) = unpack 'v v', substr($zip, $local + 26, 4);
        owner_to_root(\$zip, $local + 30 + $lname_len, $lextra_len, "$file: $name (local)");
        $at += 46 + $name_len + $extra_len + $comment_len;
    }
    open my $out, '>:raw', $file or fail "cannot write $file: $!";
    print {$out} $zip or fail "cannot write $file: $!";
    close $out or fail "cannot write $file: $!";
}
