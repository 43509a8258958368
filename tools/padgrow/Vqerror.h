// Padgrow's error type and its checks around the shared float matrix: a size or an element
// access that the matrix would refuse is reported as a VqError with Padgrow's own texts.
#pragma once

#include <exception>
#include <string>

#include "vq_lib/vq_lib_matrix.h"

// Carries the text the user is shown; not a std::logic_error.
class VqError : public std::exception {
public:
    explicit VqError(std::string message) : Message(std::move(message)) {}
    const char* what() const noexcept override { return Message.c_str(); }

    std::string Message;
};

// cols x rows, every element fill. A negative size: "matrix creation Parameter Error"; no memory
// for it: "Cannot Get Memory for matrix".
VqFloatMatrix NewPadMatrix(int cols, int rows, float fill);

// Element (col, row); outside the matrix: "Matrix over range. access=(col,row) size=(cols,rows)
// begin=(colBegin,rowBegin)".
float& PadAt(VqFloatMatrix& m, int col, int row);
const float& PadAt(const VqFloatMatrix& m, int col, int row);
