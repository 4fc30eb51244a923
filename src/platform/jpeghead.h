#pragma once

#include <cstddef>

// The head of a JPEG file: its segments before the compressed data, where
// all its metadata lie.
struct JpegHead {
    // Bytes from the start of the file through the marker that starts the
    // compressed data (or ends the file). When the bytes walked end inside
    // the head, the bytes needed to see its next segment; 0 for anything
    // that does not start as a well-formed JPEG.
    std::size_t Length = 0;
    bool Whole = false; // the head lies within the bytes walked
    // The EXIF block (the data after "Exif\0\0") of the first APP1 segment
    // that carries one, found only where nothing but APP0 segments come
    // before it: a block at any other place is left to a full reader.
    std::size_t ExifAt = 0;
    std::size_t ExifSize = 0;
    bool HasLeadingExif = false;
};

JpegHead WalkJpegHead(const unsigned char* bytes, std::size_t length);
