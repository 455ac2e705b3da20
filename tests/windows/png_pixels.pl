#!/usr/bin/perl
# Prints an 8-bit RGB PNG's size and pixels as "W H" and one line of RRGGBB words a row, so
# that two encoders' files can be compared by their pixels. Other kinds of PNG are refused.
use strict;
use warnings;
use Compress::Zlib;

my $file = shift or die "usage: png_pixels.pl FILE.png\n";
open(my $in, '<:raw', $file) or die "$file: $!\n";
local $/;
my $png = <$in>;
substr($png, 0, 8) eq "\x89PNG\r\n\x1a\n" or die "$file: not a PNG\n";
my ($pos, $idat, $width, $height) = (8, '', 0, 0);
while ($pos < length $png) {
    my ($length, $type) = unpack('N a4', substr($png, $pos, 8));
    my $data = substr($png, $pos + 8, $length);
    if ($type eq 'IHDR') {
        my ($depth, $colour, $interlace);
        ($width, $height, $depth, $colour, undef, undef, $interlace) = unpack('N N C C C C C', $data);
        die "$file: not 8-bit RGB, not interlaced\n" unless $depth == 8 && $colour == 2 && $interlace == 0;
    }
    $idat .= $data if $type eq 'IDAT';
    $pos += 12 + $length;
}
my $raw = uncompress($idat) // die "$file: bad image data\n";
my $stride = $width * 3;
die "$file: image data of the wrong size\n" unless length($raw) == $height * ($stride + 1);
print "$width $height\n";
my @previous = (0) x $stride;
for my $y (0 .. $height - 1) {
    my ($filter, @row) = unpack('C*', substr($raw, $y * ($stride + 1), $stride + 1));
    for my $i (0 .. $stride - 1) {
        my $a = $i >= 3 ? $row[$i - 3] : 0;
        my $b = $previous[$i];
        my $c = $i >= 3 ? $previous[$i - 3] : 0;
        my $predicted = 0;
        if ($filter == 1) { $predicted = $a }
        elsif ($filter == 2) { $predicted = $b }
        elsif ($filter == 3) { $predicted = ($a + $b) >> 1 }
        elsif ($filter == 4) {
            my $p = $a + $b - $c;
            my ($pa, $pb, $pc) = (abs($p - $a), abs($p - $b), abs($p - $c));
            $predicted = $pa <= $pb && $pa <= $pc ? $a : $pb <= $pc ? $b : $c;
        } elsif ($filter != 0) { die "$file: unknown filter $filter\n" }
        $row[$i] = ($row[$i] + $predicted) & 0xFF;
    }
    print join(' ', map { sprintf('%02x%02x%02x', @row[$_ * 3 .. $_ * 3 + 2]) } 0 .. $width - 1), "\n";
    @previous = @row;
}
