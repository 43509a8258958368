// Two-dimensional arrays of the library: float (the host's image type), long double (the working
// type, with arithmetic), complex long double, 32-bit integer and char. Elements are addressed
// (col, row); indices start at the begin values; the column index varies fastest in the buffer.
// A vector is a one-column (or one-row) matrix. Failures throw std::logic_error.
#pragma once

#include <complex>
#include <cstdint>
#include <limits>

static_assert(std::numeric_limits<long double>::digits == 64,
              "long double must be the 80-bit extended type");

class VqFloatMatrix {
public:
    VqFloatMatrix();
    VqFloatMatrix(int colSize, int rowSize);
    explicit VqFloatMatrix(int n);
    VqFloatMatrix(const VqFloatMatrix& other);
    virtual ~VqFloatMatrix();
    VqFloatMatrix& operator=(const VqFloatMatrix& other);

    void SetSize(int colSize, int rowSize);
    void SetSizeLike(const VqFloatMatrix& other);

    int GetColSize() const { return ColSize; }
    int GetRowSize() const { return RowSize; }
    int GetColBegin() const { return ColBegin; }
    int GetRowBegin() const { return RowBegin; }
    void SetColBegin(int begin) { ColBegin = begin; }
    void SetRowBegin(int begin) { RowBegin = begin; }
    int GetColEnd() const;
    int GetRowEnd() const;

    bool IsInRange(int col, int row) const;
    float& At(int col, int row);
    const float& At(int col, int row) const;
    float* GetData() { return Data; }
    const float* GetData() const { return Data; }
    int GetCount() const { return ColSize * RowSize; }

    void Clear();
    void Fill(float value);

    bool IsColVector() const { return ColSize == 1; }
    bool IsRowVector() const { return RowSize == 1; }
    float& VectorAt(int i);
    const float& VectorAt(int i) const;
    float& operator[](int i) { return VectorAt(i); }
    const float& operator[](int i) const { return VectorAt(i); }

private:
    void Allocate(int colSize, int rowSize);

    int32_t RowSize;
    int32_t ColSize;
    int32_t RowBegin;
    int32_t ColBegin;
    float* Data;
};

class LDoubleMatrix {
public:
    LDoubleMatrix();
    LDoubleMatrix(int colSize, int rowSize);
    explicit LDoubleMatrix(int n);
    LDoubleMatrix(const LDoubleMatrix& other);
    // A move takes the buffer and leaves the source empty, as a new matrix.
    LDoubleMatrix(LDoubleMatrix&& other) noexcept;
    virtual ~LDoubleMatrix();
    LDoubleMatrix& operator=(const LDoubleMatrix& other);
    LDoubleMatrix& operator=(LDoubleMatrix&& other) noexcept;

    void SetSize(int colSize, int rowSize);
    void SetSizeLike(const LDoubleMatrix& other);

    int GetColSize() const { return ColSize; }
    int GetRowSize() const { return RowSize; }
    int GetColBegin() const { return ColBegin; }
    int GetRowBegin() const { return RowBegin; }
    void SetColBegin(int begin) { ColBegin = begin; }
    void SetRowBegin(int begin) { RowBegin = begin; }
    int GetColEnd() const;
    int GetRowEnd() const;

    bool IsInRange(int col, int row) const;
    long double& At(int col, int row);
    const long double& At(int col, int row) const;
    long double Get(int col, int row) const;
    long double* GetData() { return Data; }
    const long double* GetData() const { return Data; }
    int GetCount() const { return ColSize * RowSize; }

    void Clear();
    void Fill(long double value);

    void SetVectorSize(int n);
    bool IsColVector() const { return ColSize == 1; }
    bool IsRowVector() const { return RowSize == 1; }
    bool IsVector() const { return IsColVector() || IsRowVector(); }
    int GetVectorSize() const;
    int GetVectorBegin() const;
    void SetVectorBegin(int begin);
    int GetVectorEnd() const;
    long double GetVectorValue(int i) const;
    void SetVectorValue(int i, long double v);
    long double& VectorAt(int i);
    const long double& VectorAt(int i) const;
    long double& operator[](int i) { return VectorAt(i); }
    const long double& operator[](int i) const { return VectorAt(i); }

    // Elements GetVectorBegin(), +1 and +2 of a 3-vector.
    long double& X() { return VectorAt(GetVectorBegin()); }
    long double& Y() { return VectorAt(GetVectorBegin() + 1); }
    long double& Z() { return VectorAt(GetVectorBegin() + 2); }
    long double X() const { return VectorAt(GetVectorBegin()); }
    long double Y() const { return VectorAt(GetVectorBegin() + 1); }
    long double Z() const { return VectorAt(GetVectorBegin() + 2); }
    void SetX(long double v) { X() = v; }
    void SetY(long double v) { Y() = v; }
    void SetZ(long double v) { Z() = v; }

    static void CheckSameShape(const LDoubleMatrix& a, const LDoubleMatrix& b);

    LDoubleMatrix operator+(const LDoubleMatrix& b) const;
    LDoubleMatrix operator-(const LDoubleMatrix& b) const;
    LDoubleMatrix& operator+=(const LDoubleMatrix& b);
    LDoubleMatrix& operator*=(long double s);
    LDoubleMatrix& operator/=(long double s);
    LDoubleMatrix operator*(const LDoubleMatrix& b) const;  // matrix product
    LDoubleMatrix operator*(long double s) const;

private:
    void Allocate(int colSize, int rowSize);

    int32_t RowSize;
    int32_t ColSize;
    int32_t RowBegin;
    int32_t ColBegin;
    long double* Data;
};

LDoubleMatrix operator*(long double s, const LDoubleMatrix& m);

class LComplexMatrix {
public:
    LComplexMatrix();
    LComplexMatrix(int colSize, int rowSize);
    LComplexMatrix(const LComplexMatrix& other);
    // A move takes the buffer and leaves the source empty, as a new matrix.
    LComplexMatrix(LComplexMatrix&& other) noexcept;
    virtual ~LComplexMatrix();
    LComplexMatrix& operator=(const LComplexMatrix& other);
    LComplexMatrix& operator=(LComplexMatrix&& other) noexcept;

    void SetSize(int colSize, int rowSize);

    int GetColSize() const { return ColSize; }
    int GetRowSize() const { return RowSize; }

    bool IsInRange(int col, int row) const;
    std::complex<long double>& At(int col, int row);
    const std::complex<long double>& At(int col, int row) const;

    void Clear();

    void SetVectorSize(int n);
    bool IsColVector() const { return ColSize == 1; }
    bool IsRowVector() const { return RowSize == 1; }
    int GetVectorSize() const;
    std::complex<long double>& VectorAt(int i);
    const std::complex<long double>& VectorAt(int i) const;
    std::complex<long double>& operator[](int i) { return VectorAt(i); }
    const std::complex<long double>& operator[](int i) const { return VectorAt(i); }

private:
    void Allocate(int colSize, int rowSize);

    int32_t RowSize;
    int32_t ColSize;
    int32_t RowBegin;
    int32_t ColBegin;
    std::complex<long double>* Data;
};

class VqLongMatrix {
public:
    VqLongMatrix();
    VqLongMatrix(const VqLongMatrix& other);
    virtual ~VqLongMatrix();
    VqLongMatrix& operator=(const VqLongMatrix& other);

    void SetSize(int colSize, int rowSize);

    int GetColSize() const { return ColSize; }
    int GetRowSize() const { return RowSize; }

    bool IsInRange(int col, int row) const;

    void SetVectorSize(int n);
    bool IsColVector() const { return ColSize == 1; }
    bool IsRowVector() const { return RowSize == 1; }
    int GetVectorSize() const;
    int32_t& VectorAt(int i);
    const int32_t& VectorAt(int i) const;
    int32_t& operator[](int i) { return VectorAt(i); }
    const int32_t& operator[](int i) const { return VectorAt(i); }

private:
    void Allocate(int colSize, int rowSize);

    int32_t RowSize;
    int32_t ColSize;
    int32_t RowBegin;
    int32_t ColBegin;
    int32_t* Data;
};

class VqCharMatrix {
public:
    VqCharMatrix();
    VqCharMatrix(const VqCharMatrix& other);
    virtual ~VqCharMatrix();
    VqCharMatrix& operator=(const VqCharMatrix& other);

    void SetSize(int colSize, int rowSize);

    int GetColSize() const { return ColSize; }
    int GetRowSize() const { return RowSize; }

    bool IsInRange(int col, int row) const;

    void Fill(char value);

    void SetVectorSize(int n);
    bool IsColVector() const { return ColSize == 1; }
    bool IsRowVector() const { return RowSize == 1; }
    char& VectorAt(int i);
    const char& VectorAt(int i) const;
    char& operator[](int i) { return VectorAt(i); }
    const char& operator[](int i) const { return VectorAt(i); }

private:
    void Allocate(int colSize, int rowSize);

    int32_t RowSize;
    int32_t ColSize;
    int32_t RowBegin;
    int32_t ColBegin;
    char* Data;
};

// Free helpers on long double matrices unless a float matrix is named.
bool IsSameShape(const LDoubleMatrix& a, const LDoubleMatrix& b);
LDoubleMatrix MakeSameShape(const LDoubleMatrix& m);
LDoubleMatrix MultiplyElements(const LDoubleMatrix& a, const LDoubleMatrix& b);
// a / b element by element; a divisor of exactly 0 (or NaN) gives 0.
LDoubleMatrix DivideElements(const LDoubleMatrix& a, const LDoubleMatrix& b);
// Central difference along the row index; the edge rows repeat their neighbours.
LDoubleMatrix DifferentiateRows(const LDoubleMatrix& m);
long double SumOfSquares(const LDoubleMatrix& m);
long double SquareNorm(const LDoubleMatrix& v);
long double Norm(const LDoubleMatrix& v);
// v / Norm(v); std::logic_error "Vector is Zero" for a norm of exactly 0.
LDoubleMatrix UnitVector(const LDoubleMatrix& v);
// (z - y, x - z, y - x) of a 3-vector, or (z, z, -y - x) when x = y = z makes that zero: a vector
// perpendicular to v whenever v is not zero.
LDoubleMatrix PerpendicularVector(const LDoubleMatrix& v);
LDoubleMatrix UnitPerpendicularVector(const LDoubleMatrix& v);
void AssignMatrix(VqFloatMatrix& dst, const LDoubleMatrix& src);
void AssignMatrix(LDoubleMatrix& dst, const VqFloatMatrix& src);
LDoubleMatrix ToLDoubleMatrix(const VqFloatMatrix& m);
VqFloatMatrix ToFloatMatrix(const LDoubleMatrix& m);
// Smallest and largest element that is not 0; both 0 when there is none.
void GetMinMaxNonZero(float& min, float& max, const VqFloatMatrix& m);
// Rz(c) * Ry(b) * Rz(a), angles in radians.
LDoubleMatrix EulerRotationMatrix(long double a, long double b, long double c);
