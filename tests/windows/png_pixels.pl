#!/usr/bin/perl
# Prints a PNG's size and pixels as "W H" and one line of RRGGBB words a row, so that two
# encoders' files can be compared by their pixels. Reads 8-bit RGB and colour-mapped images of
# 1, 2, 4 or 8 bits a pixel, not interlaced; other kinds of PNG are refused.
use strict;
use warnings;
use Compress::Zlib;

my $file = shift or die "usage: png_pixels.pl FILE.png\n";
open(my $in, '<:raw', $file) or die "$file: $!\n";
local $/;
my $png = <$in>;
substr($png, 0, 8) eq "\x89PNG\r\n\x1a\n" or die "$file: not a PNG\n";
my ($pos, $idat, $palette, $width, $height, $depth, $colour) = (8, '', '', 0, 0, 0, 0);
while ($pos < length $png) {
    my ($length, $type) = unpack('N a4', substr($png, $pos, 8));
    my $data = substr($png, $pos + 8, $length);
    if ($type eq 'IHDR') {
        my $interlace;
        ($width, $height, $depth, $colour, undef, undef, $interlace) = unpack('N N C C C C C', $data);
        my $rgb = $colour == 2 && $depth == 8;
        my $mapped = $colour == 3 && ($depth == 1 || $depth == 2 || $depth == 4 || $depth == 8);
        die "$file: not 8-bit RGB or colour-mapped, not interlaced\n"
            unless ($rgb || $mapped) && $interlace == 0;
    }
    $palette = $data if $type eq 'PLTE';
    $idat .= $data if $type eq 'IDAT';
    $pos += 12 + $length;
}
die "$file: colour-mapped without a palette\n" if $colour == 3 && $palette eq '';
my $raw = uncompress($idat) // die "$file: bad image data\n";
my $bits = $colour == 2 ? 24 : $depth;
my $stride = ($width * $bits + 7) >> 3;
my $bpp = $bits >= 8 ? $bits >> 3 : 1;    # filters work on whole bytes
die "$file: image data of the wrong size\n" unless length($raw) == $height * ($stride + 1);
my @map = map { sprintf('%02x%02x%02x', unpack('C3', substr($palette, $_ * 3, 3))) }
    0 .. int(length($palette) / 3) - 1;
print "$width $height\n";
my @previous = (0) x $stride;
for my $y (0 .. $height - 1) {
    my ($filter, @row) = unpack('C*', substr($raw, $y * ($stride + 1), $stride + 1));
    for my $i (0 .. $stride - 1) {
        my $a = $i >= $bpp ? $row[$i - $bpp] : 0;
        my $b = $previous[$i];
        my $c = $i >= $bpp ? $previous[$i - $bpp] : 0;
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
    my @words;
    if ($colour == 2) {
        @words = map { sprintf('%02x%02x%02x', @row[$_ * 3 .. $_ * 3 + 2]) } 0 .. $width - 1;
    } else {
        my ($perByte, $mask) = (8 / $depth, (1 << $depth) - 1);
        for my $x (0 .. $width - 1) {
            my $index = ($row[int($x / $perByte)] >> (8 - $depth * ($x % $perByte + 1))) & $mask;
            die "$file: colour index $index beyond the palette\n" if $index > $#map;
            push @words, $map[$index];
        }
    }
    print join(' ', @words), "\n";
    @previous = @row;
}
