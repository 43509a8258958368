// Reading a TIFF picture into an image of the host: one element per pixel, TIFF row 0 is matrix
// row 0. Grey pictures keep their sample values (unsigned and signed integers of 8, 16 and 32
// bits, 32- and 64-bit floats); colour pictures give the mean of their red, green and blue
// samples. Only the first page is read.
#pragma once

#include "vq_lib/vq_lib_matrix.h"

#include <string>

// True when the file starts with a TIFF header ("II*\0" or "MM\0*").
bool IsTiffFile(const std::string& path);

// Throws std::logic_error with the reason when the file cannot be read as such a picture.
VqFloatMatrix LoadTiffImage(const std::string& path);
