/*
 * Stores, addresses and computes with matrices whose column and row indices may start at values
 * other than 0. Member functions bundle references to their own fields and hand them to templates,
 * so the rules for size, storage and bounds are kept in one place. Sizing ends in AllocateBuffer
 * and checked access in Element, which subtracts the begins; the arithmetic mostly walks the flat
 * buffers and relies on an earlier shape check. SetSize zeroes the begins and does not clear the
 * elements, so begins and values must be set after it. The free functions at the end build vector,
 * derivative, conversion and rotation routines on LDoubleMatrix.
 */
#include "vq_lib/vq_lib_matrix.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <stdexcept>

namespace {

const char* const kOverRange = "Matrix Over range";
// Thrown by the sizing constructors for a negative size, by SetSize when both sizes are negative,
// and by SetVectorSize. SetSize with just one negative size throws kParameter instead.
const char* const kCreationParameter = "matrix creation Parameter Error";
const char* const kParameter = "Matrix Parameter Error";
// Covers both a count too large for 32 bits and a failed allocation, so the text alone does not
// tell the two apart.
const char* const kNoMemory = "Cannot Get Memory";
const char* const kNotVector = "This is not vector";

// The five classes share one layout; these helpers work on its fields so that the classes stay
// separate, with no base class.
template <class T>
struct Fields {
    // References, so a Fields passed by value still writes to the matrix it was built from. It
    // must not outlive that matrix.
    int32_t& RowSize;
    int32_t& ColSize;
    int32_t& RowBegin;
    int32_t& ColBegin;
    T*& Data;
};

template <class T>
struct ConstFields {
    const int32_t& RowSize;
    const int32_t& ColSize;
    const int32_t& RowBegin;
    const int32_t& ColBegin;
    // The pointer cannot be reseated through this view, but the elements stay writable. That lets
    // the const and non-const accessors share Element, which returns T&.
    T* const& Data;
};

// Widened before multiplying: 65536 x 65536 would overflow 32 bits, while the product of any two
// int32_t values fits in 64.
int64_t Count64(int32_t colSize, int32_t rowSize)
{
    return static_cast<int64_t>(colSize) * static_cast<int64_t>(rowSize);
}

// The storage step under every sizing operation; never touches the begins. The count is formed in
// 64 bits and must fit the 32-bit count the matrix reports; an allocation failure leaves the
// matrix empty (0 x 0, no buffer).
template <class T>
void AllocateBuffer(Fields<T> f, int colSize, int rowSize)
{
    if (colSize < 0 || rowSize < 0) throw std::logic_error(kParameter);
    const int64_t count = Count64(colSize, rowSize);
    // An equal element count keeps the buffer, its old values and pointers into it: going from 2 x
    // 6 to 3 x 4 changes just the two sizes, as both hold 12 elements. Any other count discards
    // the contents.
    if (f.Data && Count64(f.ColSize, f.RowSize) == count) {
        f.ColSize = colSize;
        f.RowSize = rowSize;
        return;
    }
    delete[] f.Data;
    // The matrix is made empty before anything below can throw, so the destructor cannot free the
    // old buffer a second time.
    f.Data = nullptr;
    f.ColSize = 0;
    f.RowSize = 0;
    // Only 0 x 0 goes without a buffer here. A size such as 1 x 0 continues to a zero-length
    // allocation and keeps its shape, so it still counts as a column vector.
    if (colSize == 0 && rowSize == 0) return;
    // This limit is what lets GetCount multiply the two sizes in 32 bits without overflow.
    if (count > std::numeric_limits<int32_t>::max()) throw std::logic_error(kNoMemory);
    T* buffer = nullptr;
    try {
        // Elements of the arithmetic types are left uninitialised; std::complex elements start at
        // zero through their constructor.
        buffer = new T[static_cast<size_t>(count)];
    } catch (...) {
        // std::bad_alloc is turned into std::logic_error, so callers have a single exception type
        // to catch.
        throw std::logic_error(kNoMemory);
    }
    if (!buffer) throw std::logic_error("Cannot Get Memory for matrix");
    f.Data = buffer;
    f.ColSize = colSize;
    f.RowSize = rowSize;
}

template <class T>
void SetSizeOf(Fields<T> f, int colSize, int rowSize)
{
    if (colSize < 0 && rowSize < 0) throw std::logic_error(kCreationParameter);
    // Checked before the begins are reset, so a refused size changes nothing.
    if (colSize < 0 || rowSize < 0) throw std::logic_error(kParameter);
    // The begins are already 0 if the allocation then fails, so the matrix ends up like a
    // default-constructed one.
    f.ColBegin = 0;
    f.RowBegin = 0;
    AllocateBuffer(f, colSize, rowSize);
}

template <class T>
void Construct(Fields<T> f, int colSize, int rowSize)
{
    // The sizing constructors have no initialiser list, so the fields hold garbage on entry. They
    // must be set first because AllocateBuffer reads the sizes and deletes Data. A throw from here
    // on leaks nothing, as no buffer is held.
    f.RowSize = f.ColSize = f.RowBegin = f.ColBegin = 0;
    f.Data = nullptr;
    if (colSize < 0 || rowSize < 0) throw std::logic_error(kCreationParameter);
    AllocateBuffer(f, colSize, rowSize);
}

template <class T>
void CopyFrom(Fields<T> f, ConstFields<T> src)
{
    // Comparing buffers also catches self-assignment, where source and target are the same
    // storage.
    if (f.Data == src.Data) {
        // The same matrix, or two matrices without storage: only the begins can differ.
        f.ColBegin = src.ColBegin;
        f.RowBegin = src.RowBegin;
        return;
    }
    // The begins are taken over before the allocation. If that throws, the target is left empty
    // but already carries the source's begins.
    f.ColBegin = src.ColBegin;
    f.RowBegin = src.RowBegin;
    AllocateBuffer(f, src.ColSize, src.RowSize);
    // The copy is flat because both buffers now have the same ColSize and so the same element
    // order. The null test covers a 0 x 0 source.
    if (f.Data && src.Data) std::copy(src.Data, src.Data + Count64(src.ColSize, src.RowSize), f.Data);
}

// A move: the buffer changes hands, the source is left empty (0 x 0, begins 0, no buffer).
template <class T>
void MoveFrom(Fields<T> f, Fields<T> src) noexcept
{
    // Compares the addresses of the two Data fields, that is, the identity of the matrices.
    // Without this, a self-move would delete the buffer and then keep a pointer to it.
    if (&f.Data == &src.Data) return;
    delete[] f.Data;
    f.RowSize = src.RowSize;
    f.ColSize = src.ColSize;
    f.RowBegin = src.RowBegin;
    f.ColBegin = src.ColBegin;
    f.Data = src.Data;
    src.RowSize = src.ColSize = src.RowBegin = src.ColBegin = 0;
    src.Data = nullptr;
}

template <class T>
void CopyConstruct(Fields<T> f, ConstFields<T> src)
{
    // CopyFrom compares and may delete the target's Data, so the fields need defined values before
    // it runs.
    f.RowSize = f.ColSize = f.RowBegin = f.ColBegin = 0;
    f.Data = nullptr;
    CopyFrom(f, src);
}

// The begin is subtracted in 64 bits, so an extreme index cannot wrap into range. With colBegin -1
// and colSize 3, the columns accepted are -1, 0 and 1.
bool InRange(int32_t colSize, int32_t rowSize, int32_t colBegin, int32_t rowBegin, int col, int row)
{
    const int64_t c = static_cast<int64_t>(col) - colBegin;
    const int64_t r = static_cast<int64_t>(row) - rowBegin;
    return c >= 0 && c < colSize && r >= 0 && r < rowSize;
}

template <class T>
T& Element(ConstFields<T> f, int col, int row)
{
    // Also protects the empty matrix: with a size of 0 no index passes, so a null Data is never
    // dereferenced.
    if (!InRange(f.ColSize, f.RowSize, f.ColBegin, f.RowBegin, col, row)) throw std::logic_error(kOverRange);
    // Rows follow one another in the buffer. With ColSize 4 and begins of 0, column 2 of row 1 is
    // at 1 * 4 + 2 = 6; with both begins at 1, the same element is addressed as (3, 2).
    const int64_t pos = (static_cast<int64_t>(row) - f.RowBegin) * f.ColSize + (static_cast<int64_t>(col) - f.ColBegin);
    return f.Data[pos];
}

// Column vector (1 x 1 included): index i is the row; row vector: i is the column.
template <class T>
T& VectorElement(ConstFields<T> f, int i)
{
    // The fixed index is passed as its own begin, so only i can fail the range check. The order of
    // the two tests settles 1 x 1, and the other vector functions test in the same order to agree
    // with it.
    if (f.ColSize == 1) return Element(f, f.ColBegin, i);
    if (f.RowSize == 1) return Element(f, i, f.RowBegin);
    throw std::logic_error(kNotVector);
}

int VectorSizeOf(int32_t colSize, int32_t rowSize)
{
    if (colSize == 1) return rowSize;
    if (rowSize == 1) return colSize;
    throw std::logic_error(kNotVector);
}

// The last valid index, inclusive. A size of 0 gives begin - 1, so a loop running from begin while
// i <= end makes no pass.
int EndOf(int32_t begin, int32_t size)
{
    return static_cast<int>(static_cast<int64_t>(begin) + size - 1);
}

template <class T>
void SetVectorSizeOf(Fields<T> f, int n)
{
    // Tested here because SetSizeOf would see one valid and one negative size and throw the other
    // message. An n of 0 is accepted and gives a column vector without elements.
    if (n < 0) throw std::logic_error(kCreationParameter);
    SetSizeOf(f, 1, n);
}

}  // namespace

// These expand inside member functions and pick up the fields by name, but fill the struct by
// position. The order must match Fields and ConstFields; swapping two int32_t entries would still
// compile and silently transpose sizes or begins.
#define VQ_FIELDS(T) Fields<T>{RowSize, ColSize, RowBegin, ColBegin, Data}
#define VQ_CFIELDS(T) ConstFields<T>{RowSize, ColSize, RowBegin, ColBegin, Data}
#define VQ_OTHER_CFIELDS(T, o) ConstFields<T>{o.RowSize, o.ColSize, o.RowBegin, o.ColBegin, o.Data}
#define VQ_OTHER_FIELDS(T, o) Fields<T>{o.RowSize, o.ColSize, o.RowBegin, o.ColBegin, o.Data}

// ---------------------------------------------------------------------------------------------
// VqFloatMatrix

VqFloatMatrix::VqFloatMatrix() : RowSize(0), ColSize(0), RowBegin(0), ColBegin(0), Data(nullptr) {}
VqFloatMatrix::VqFloatMatrix(int colSize, int rowSize) { Construct(VQ_FIELDS(float), colSize, rowSize); }
// Makes a column vector of n elements, one column wide and n rows high, with its values not set. A
// negative n is refused by Construct.
VqFloatMatrix::VqFloatMatrix(int n) { Construct(VQ_FIELDS(float), n < 0 ? -1 : 1, n); }
VqFloatMatrix::VqFloatMatrix(const VqFloatMatrix& o) { CopyConstruct(VQ_FIELDS(float), VQ_OTHER_CFIELDS(float, o)); }
VqFloatMatrix::~VqFloatMatrix() { delete[] Data; }

VqFloatMatrix& VqFloatMatrix::operator=(const VqFloatMatrix& o)
{
    CopyFrom(VQ_FIELDS(float), VQ_OTHER_CFIELDS(float, o));
    return *this;
}

void VqFloatMatrix::Allocate(int colSize, int rowSize) { AllocateBuffer(VQ_FIELDS(float), colSize, rowSize); }
void VqFloatMatrix::SetSize(int colSize, int rowSize) { SetSizeOf(VQ_FIELDS(float), colSize, rowSize); }

void VqFloatMatrix::SetSizeLike(const VqFloatMatrix& o)
{
    // Must come before the begins are copied, since SetSize resets them to 0.
    SetSize(o.ColSize, o.RowSize);
    ColBegin = o.ColBegin;
    RowBegin = o.RowBegin;
}

int VqFloatMatrix::GetColEnd() const { return EndOf(ColBegin, ColSize); }
int VqFloatMatrix::GetRowEnd() const { return EndOf(RowBegin, RowSize); }
bool VqFloatMatrix::IsInRange(int col, int row) const { return InRange(ColSize, RowSize, ColBegin, RowBegin, col, row); }
float& VqFloatMatrix::At(int col, int row) { return Element(VQ_CFIELDS(float), col, row); }
const float& VqFloatMatrix::At(int col, int row) const { return Element(VQ_CFIELDS(float), col, row); }
// All-zero bytes read as 0.0f. Size and begins are kept, and a matrix without a buffer is left
// alone.
void VqFloatMatrix::Clear() { if (Data) std::memset(Data, 0, sizeof(float) * static_cast<size_t>(GetCount())); }
void VqFloatMatrix::Fill(float value) { if (Data) std::fill(Data, Data + GetCount(), value); }
float& VqFloatMatrix::VectorAt(int i) { return VectorElement(VQ_CFIELDS(float), i); }
const float& VqFloatMatrix::VectorAt(int i) const { return VectorElement(VQ_CFIELDS(float), i); }

// ---------------------------------------------------------------------------------------------
// LDoubleMatrix

LDoubleMatrix::LDoubleMatrix() : RowSize(0), ColSize(0), RowBegin(0), ColBegin(0), Data(nullptr) {}
LDoubleMatrix::LDoubleMatrix(int colSize, int rowSize) { Construct(VQ_FIELDS(long double), colSize, rowSize); }
LDoubleMatrix::LDoubleMatrix(int n) { Construct(VQ_FIELDS(long double), n < 0 ? -1 : 1, n); }
LDoubleMatrix::LDoubleMatrix(const LDoubleMatrix& o) { CopyConstruct(VQ_FIELDS(long double), VQ_OTHER_CFIELDS(long double, o)); }
LDoubleMatrix::~LDoubleMatrix() { delete[] Data; }

// The initialiser list is needed: MoveFrom first deletes the target's buffer, which must therefore
// be null here.
LDoubleMatrix::LDoubleMatrix(LDoubleMatrix&& o) noexcept : RowSize(0), ColSize(0), RowBegin(0), ColBegin(0), Data(nullptr)
{
    MoveFrom(VQ_FIELDS(long double), VQ_OTHER_FIELDS(long double, o));
}

LDoubleMatrix& LDoubleMatrix::operator=(LDoubleMatrix&& o) noexcept
{
    MoveFrom(VQ_FIELDS(long double), VQ_OTHER_FIELDS(long double, o));
    return *this;
}

LDoubleMatrix& LDoubleMatrix::operator=(const LDoubleMatrix& o)
{
    CopyFrom(VQ_FIELDS(long double), VQ_OTHER_CFIELDS(long double, o));
    return *this;
}

void LDoubleMatrix::Allocate(int colSize, int rowSize) { AllocateBuffer(VQ_FIELDS(long double), colSize, rowSize); }
void LDoubleMatrix::SetSize(int colSize, int rowSize) { SetSizeOf(VQ_FIELDS(long double), colSize, rowSize); }

void LDoubleMatrix::SetSizeLike(const LDoubleMatrix& o)
{
    SetSize(o.ColSize, o.RowSize);
    ColBegin = o.ColBegin;
    RowBegin = o.RowBegin;
}

int LDoubleMatrix::GetColEnd() const { return EndOf(ColBegin, ColSize); }
int LDoubleMatrix::GetRowEnd() const { return EndOf(RowBegin, RowSize); }
bool LDoubleMatrix::IsInRange(int col, int row) const { return InRange(ColSize, RowSize, ColBegin, RowBegin, col, row); }
long double& LDoubleMatrix::At(int col, int row) { return Element(VQ_CFIELDS(long double), col, row); }
const long double& LDoubleMatrix::At(int col, int row) const { return Element(VQ_CFIELDS(long double), col, row); }
long double LDoubleMatrix::Get(int col, int row) const { return Element(VQ_CFIELDS(long double), col, row); }
// Works on bytes, so it also covers the padding inside each long double; all-zero bytes are the
// value 0.
void LDoubleMatrix::Clear() { if (Data) std::memset(static_cast<void*>(Data), 0, sizeof(long double) * static_cast<size_t>(GetCount())); }
void LDoubleMatrix::Fill(long double value) { if (Data) std::fill(Data, Data + GetCount(), value); }
void LDoubleMatrix::SetVectorSize(int n) { SetVectorSizeOf(VQ_FIELDS(long double), n); }
int LDoubleMatrix::GetVectorSize() const { return VectorSizeOf(ColSize, RowSize); }

int LDoubleMatrix::GetVectorBegin() const
{
    // Tests the column case first, as VectorElement does, so a 1 x 1 matrix is indexed by its row
    // begin in both.
    if (IsColVector()) return RowBegin;
    if (IsRowVector()) return ColBegin;
    throw std::logic_error(kNotVector);
}

void LDoubleMatrix::SetVectorBegin(int begin)
{
    // Moves only the index that VectorAt uses; the begin of the other dimension stays as it was.
    if (IsColVector()) RowBegin = begin;
    else if (IsRowVector()) ColBegin = begin;
    else throw std::logic_error(kNotVector);
}

int LDoubleMatrix::GetVectorEnd() const
{
    if (IsColVector()) return GetRowEnd();
    if (IsRowVector()) return GetColEnd();
    throw std::logic_error(kNotVector);
}

long double LDoubleMatrix::GetVectorValue(int i) const { return VectorAt(i); }
void LDoubleMatrix::SetVectorValue(int i, long double v) { VectorAt(i) = v; }
long double& LDoubleMatrix::VectorAt(int i) { return VectorElement(VQ_CFIELDS(long double), i); }
const long double& LDoubleMatrix::VectorAt(int i) const { return VectorElement(VQ_CFIELDS(long double), i); }

// Begins count as part of the shape, so two 3 x 3 matrices starting at 0 and at 1 do not match.
// The separate messages reach callers of operator+= but not those of operator+ and operator-,
// which replace them.
void LDoubleMatrix::CheckSameShape(const LDoubleMatrix& a, const LDoubleMatrix& b)
{
    if (a.ColSize != b.ColSize || a.RowSize != b.RowSize) throw std::logic_error("ColSize or RowSize is different");
    if (a.ColBegin != b.ColBegin) throw std::logic_error("ColBegin is different");
    if (a.RowBegin != b.RowBegin) throw std::logic_error("RowBegin is different");
}

namespace {

// Pairs elements by buffer position, not by index, so the caller must have checked that both
// shapes agree. The result takes the sizes and begins of b, and each of its elements is written.
// For empty matrices n is 0 and the null pointers are not read.
template <class Op>
LDoubleMatrix ElementWise(const LDoubleMatrix& a, const LDoubleMatrix& b, Op op)
{
    LDoubleMatrix r;
    r.SetSizeLike(b);
    const long double* pa = a.GetData();
    const long double* pb = b.GetData();
    long double* pr = r.GetData();
    const int n = r.GetCount();
    for (int i = 0; i < n; ++i) pr[i] = op(pa[i], pb[i]);
    return r;
}

// Serves both scalar products. It scales a copy, so m is unchanged and the result keeps its shape
// and begins; a failed copy is reported under the operator's own message.
LDoubleMatrix Scaled(const LDoubleMatrix& m, long double s)
{
    try {
        LDoubleMatrix r(m);
        r *= s;
        return r;
    } catch (...) {
        throw std::logic_error("* operator Error");
    }
}

}  // namespace

LDoubleMatrix LDoubleMatrix::operator+(const LDoubleMatrix& b) const
{
    try {
        CheckSameShape(*this, b);
        return ElementWise(*this, b, [](long double x, long double y) { return x + y; });
    } catch (...) {
        // Replaces whatever was thrown inside, a shape mismatch or a failed allocation, with one
        // message.
        throw std::logic_error("+ operator Error");
    }
}

LDoubleMatrix LDoubleMatrix::operator-(const LDoubleMatrix& b) const
{
    try {
        CheckSameShape(*this, b);
        return ElementWise(*this, b, [](long double x, long double y) { return x - y; });
    } catch (...) {
        throw std::logic_error("- operator Error");
    }
}

LDoubleMatrix& LDoubleMatrix::operator+=(const LDoubleMatrix& b)
{
    // Checked before the first write, so a mismatch leaves this matrix unchanged.
    CheckSameShape(*this, b);
    const int n = GetCount();
    for (int i = 0; i < n; ++i) Data[i] += b.Data[i];
    return *this;
}

// The factor is taken by value, so m *= m.X() scales all elements by the old X even though X
// itself changes on the way.
LDoubleMatrix& LDoubleMatrix::operator*=(long double s)
{
    const int n = GetCount();
    for (int i = 0; i < n; ++i) Data[i] *= s;
    return *this;
}

LDoubleMatrix& LDoubleMatrix::operator/=(long double s)
{
    // Does not test s; UnitVector rules out a zero divisor before it calls this.
    const int n = GetCount();
    for (int i = 0; i < n; ++i) Data[i] /= s;
    return *this;
}

LDoubleMatrix LDoubleMatrix::operator*(const LDoubleMatrix& b) const
{
    // Columns of the left operand pair with rows of b, so both their size and their begin must
    // agree. These two checks stand outside the try block, so their messages reach the caller as
    // they are.
    if (ColSize != b.RowSize) throw std::logic_error("Matrix * operation: Size Illigal");
    if (ColBegin != b.RowBegin) throw std::logic_error("Matrix * operation: begin err");
    try {
        // The result is as wide as b and as high as this matrix, and each begin comes from the
        // same operand as its size. A 3 x 3 matrix times a 3-element column vector gives a
        // 3-element column vector.
        LDoubleMatrix r(b.ColSize, RowSize);
        r.ColBegin = b.ColBegin;
        r.RowBegin = RowBegin;
        // r(c, i) = sum over k of a(k, i) * b(c, k), in increasing k.
        for (int c = 0; c < r.ColSize; ++c) {
            // All indices here are offsets from 0; the begins were dealt with above. If the shared
            // size is 0 the inner loop does not run and the result is filled with zeros.
            for (int i = 0; i < r.RowSize; ++i) {
                long double sum = 0;
                for (int k = 0; k < ColSize; ++k)
                    sum += Data[static_cast<int64_t>(i) * ColSize + k] * b.Data[static_cast<int64_t>(k) * b.ColSize + c];
                r.Data[static_cast<int64_t>(i) * r.ColSize + c] = sum;
            }
        }
        return r;
    } catch (...) {
        throw std::logic_error(" * operator Error");
    }
}

LDoubleMatrix LDoubleMatrix::operator*(long double s) const { return Scaled(*this, s); }
LDoubleMatrix operator*(long double s, const LDoubleMatrix& m) { return Scaled(m, s); }

// ---------------------------------------------------------------------------------------------
// LComplexMatrix

LComplexMatrix::LComplexMatrix() : RowSize(0), ColSize(0), RowBegin(0), ColBegin(0), Data(nullptr) {}
// This class has no way to set the begins, so they stay 0 and its indices run from 0. The same
// holds for VqLongMatrix and VqCharMatrix.
LComplexMatrix::LComplexMatrix(int colSize, int rowSize) { Construct(VQ_FIELDS(std::complex<long double>), colSize, rowSize); }
LComplexMatrix::LComplexMatrix(const LComplexMatrix& o)
{
    CopyConstruct(VQ_FIELDS(std::complex<long double>), VQ_OTHER_CFIELDS(std::complex<long double>, o));
}
LComplexMatrix::~LComplexMatrix() { delete[] Data; }

LComplexMatrix::LComplexMatrix(LComplexMatrix&& o) noexcept : RowSize(0), ColSize(0), RowBegin(0), ColBegin(0), Data(nullptr)
{
    MoveFrom(VQ_FIELDS(std::complex<long double>), VQ_OTHER_FIELDS(std::complex<long double>, o));
}

LComplexMatrix& LComplexMatrix::operator=(LComplexMatrix&& o) noexcept
{
    MoveFrom(VQ_FIELDS(std::complex<long double>), VQ_OTHER_FIELDS(std::complex<long double>, o));
    return *this;
}

LComplexMatrix& LComplexMatrix::operator=(const LComplexMatrix& o)
{
    CopyFrom(VQ_FIELDS(std::complex<long double>), VQ_OTHER_CFIELDS(std::complex<long double>, o));
    return *this;
}

void LComplexMatrix::Allocate(int colSize, int rowSize) { AllocateBuffer(VQ_FIELDS(std::complex<long double>), colSize, rowSize); }
void LComplexMatrix::SetSize(int colSize, int rowSize) { SetSizeOf(VQ_FIELDS(std::complex<long double>), colSize, rowSize); }
bool LComplexMatrix::IsInRange(int col, int row) const { return InRange(ColSize, RowSize, ColBegin, RowBegin, col, row); }

std::complex<long double>& LComplexMatrix::At(int col, int row)
{
    return Element(VQ_CFIELDS(std::complex<long double>), col, row);
}

const std::complex<long double>& LComplexMatrix::At(int col, int row) const
{
    return Element(VQ_CFIELDS(std::complex<long double>), col, row);
}

void LComplexMatrix::Clear()
{
    // Assigns a complex zero to each element instead of clearing bytes as LDoubleMatrix::Clear
    // does.
    if (Data) std::fill(Data, Data + Count64(ColSize, RowSize), std::complex<long double>(0, 0));
}

void LComplexMatrix::SetVectorSize(int n) { SetVectorSizeOf(VQ_FIELDS(std::complex<long double>), n); }
int LComplexMatrix::GetVectorSize() const { return VectorSizeOf(ColSize, RowSize); }

std::complex<long double>& LComplexMatrix::VectorAt(int i)
{
    return VectorElement(VQ_CFIELDS(std::complex<long double>), i);
}

const std::complex<long double>& LComplexMatrix::VectorAt(int i) const
{
    return VectorElement(VQ_CFIELDS(std::complex<long double>), i);
}

// ---------------------------------------------------------------------------------------------
// VqLongMatrix

VqLongMatrix::VqLongMatrix() : RowSize(0), ColSize(0), RowBegin(0), ColBegin(0), Data(nullptr) {}
VqLongMatrix::VqLongMatrix(const VqLongMatrix& o) { CopyConstruct(VQ_FIELDS(int32_t), VQ_OTHER_CFIELDS(int32_t, o)); }
VqLongMatrix::~VqLongMatrix() { delete[] Data; }

VqLongMatrix& VqLongMatrix::operator=(const VqLongMatrix& o)
{
    CopyFrom(VQ_FIELDS(int32_t), VQ_OTHER_CFIELDS(int32_t, o));
    return *this;
}

void VqLongMatrix::Allocate(int colSize, int rowSize) { AllocateBuffer(VQ_FIELDS(int32_t), colSize, rowSize); }
void VqLongMatrix::SetSize(int colSize, int rowSize) { SetSizeOf(VQ_FIELDS(int32_t), colSize, rowSize); }
bool VqLongMatrix::IsInRange(int col, int row) const { return InRange(ColSize, RowSize, ColBegin, RowBegin, col, row); }
// Gives a column vector indexed from 0. Its values are not cleared, so each must be written before
// it is read.
void VqLongMatrix::SetVectorSize(int n) { SetVectorSizeOf(VQ_FIELDS(int32_t), n); }
int VqLongMatrix::GetVectorSize() const { return VectorSizeOf(ColSize, RowSize); }
// The only access to elements in this class, so a matrix with more than one column and more than
// one row can be sized but its elements cannot be reached.
int32_t& VqLongMatrix::VectorAt(int i) { return VectorElement(VQ_CFIELDS(int32_t), i); }
const int32_t& VqLongMatrix::VectorAt(int i) const { return VectorElement(VQ_CFIELDS(int32_t), i); }

// ---------------------------------------------------------------------------------------------
// VqCharMatrix

VqCharMatrix::VqCharMatrix() : RowSize(0), ColSize(0), RowBegin(0), ColBegin(0), Data(nullptr) {}
VqCharMatrix::VqCharMatrix(const VqCharMatrix& o) { CopyConstruct(VQ_FIELDS(char), VQ_OTHER_CFIELDS(char, o)); }
VqCharMatrix::~VqCharMatrix() { delete[] Data; }

VqCharMatrix& VqCharMatrix::operator=(const VqCharMatrix& o)
{
    CopyFrom(VQ_FIELDS(char), VQ_OTHER_CFIELDS(char, o));
    return *this;
}

void VqCharMatrix::Allocate(int colSize, int rowSize) { AllocateBuffer(VQ_FIELDS(char), colSize, rowSize); }
void VqCharMatrix::SetSize(int colSize, int rowSize) { SetSizeOf(VQ_FIELDS(char), colSize, rowSize); }
bool VqCharMatrix::IsInRange(int col, int row) const { return InRange(ColSize, RowSize, ColBegin, RowBegin, col, row); }
// Sets every element and is the only bulk initialisation here, so it belongs after SetSize or
// SetVectorSize, which leave the values unset.
void VqCharMatrix::Fill(char value) { if (Data) std::fill(Data, Data + Count64(ColSize, RowSize), value); }
void VqCharMatrix::SetVectorSize(int n) { SetVectorSizeOf(VQ_FIELDS(char), n); }
char& VqCharMatrix::VectorAt(int i) { return VectorElement(VQ_CFIELDS(char), i); }
const char& VqCharMatrix::VectorAt(int i) const { return VectorElement(VQ_CFIELDS(char), i); }

#undef VQ_FIELDS
#undef VQ_CFIELDS
#undef VQ_OTHER_CFIELDS

// ---------------------------------------------------------------------------------------------
// Free helpers

bool IsSameShape(const LDoubleMatrix& a, const LDoubleMatrix& b)
{
    // The same conditions as CheckSameShape, but answered with a bool so that callers can throw a
    // message of their own.
    return a.GetColSize() == b.GetColSize() && a.GetRowSize() == b.GetRowSize() &&
           a.GetColBegin() == b.GetColBegin() && a.GetRowBegin() == b.GetRowBegin();
}

// Copies sizes and begins only; the elements are uninitialised and must be written before they are
// read.
LDoubleMatrix MakeSameShape(const LDoubleMatrix& m)
{
    LDoubleMatrix r;
    r.SetSizeLike(m);
    return r;
}

// The element-by-element product, unlike operator*, which is the matrix product.
LDoubleMatrix MultiplyElements(const LDoubleMatrix& a, const LDoubleMatrix& b)
{
    if (!IsSameShape(a, b)) throw std::logic_error("Matrix is not same size");
    return ElementWise(a, b, [](long double x, long double y) { return x * y; });
}

LDoubleMatrix DivideElements(const LDoubleMatrix& a, const LDoubleMatrix& b)
{
    if (!IsSameShape(a, b)) throw std::logic_error("Matrix size is not same");
    return ElementWise(a, b, [](long double x, long double y) -> long double {
        // NaN needs its own test because it compares unequal to 0. Only the divisor is examined: a
        // NaN dividend over an ordinary divisor still gives NaN.
        if (y == 0 || std::isnan(y)) return 0;
        return x / y;
    });
}

LDoubleMatrix DifferentiateRows(const LDoubleMatrix& m)
{
    // The copy provides shape and begins. Differences are read from m and not from out, so results
    // already written do not enter later ones.
    LDoubleMatrix out(m);
    for (int c = m.GetColBegin(); c <= m.GetColEnd(); ++c) {
        // Rows 1, 4, 9, 16 give (9 - 1) * 0.5 = 4 and (16 - 4) * 0.5 = 6 for the two inner rows,
        // and 4, 4, 6, 6 once the edges are filled. A difference needs at least three rows.
        for (int i = m.GetRowBegin() + 1; i <= m.GetRowEnd() - 1; ++i)
            out.At(c, i) = (m.At(c, i + 1) - m.At(c, i - 1)) * 0.5L;
        // Must follow the inner loop, because the edges repeat finished results from out. With a
        // single row the neighbour does not exist and At throws.
        out.At(c, m.GetRowBegin()) = out.At(c, m.GetRowBegin() + 1);
        out.At(c, m.GetRowEnd()) = out.At(c, m.GetRowEnd() - 1);
    }
    return out;
}

// Accepts any shape and gives 0 for an empty matrix, while SquareNorm insists on a vector.
long double SumOfSquares(const LDoubleMatrix& m)
{
    long double sum = 0;
    const long double* p = m.GetData();
    const int n = m.GetCount();
    for (int i = 0; i < n; ++i) sum += p[i] * p[i];
    return sum;
}

long double SquareNorm(const LDoubleMatrix& v)
{
    if (!v.IsVector()) throw std::logic_error(kNotVector);
    long double sum = 0;
    // Goes through the checked, begin-based access, so the vector may start at any index. An empty
    // vector gives 0.
    for (int i = v.GetVectorBegin(); i <= v.GetVectorEnd(); ++i) {
        const long double x = v.VectorAt(i);
        sum += x * x;
    }
    return sum;
}

long double Norm(const LDoubleMatrix& v) { return std::sqrt(SquareNorm(v)); }

LDoubleMatrix UnitVector(const LDoubleMatrix& v)
{
    const long double n = Norm(v);
    // An empty vector also ends here, since its norm is 0. Otherwise (3, 0, 4) has norm 5 and
    // becomes (0.6, 0, 0.8), with shape and begins kept.
    if (n == 0) throw std::logic_error("Vector is Zero");
    LDoubleMatrix u(v);
    u /= n;
    return u;
}

LDoubleMatrix PerpendicularVector(const LDoubleMatrix& v)
{
    // Needs at least three elements; with fewer, the access throws.
    const long double x = v.X(), y = v.Y(), z = v.Z();
    LDoubleMatrix p(v);
    // (1, 2, 3) gives (1, -2, 1), and 1 * 1 - 2 * 2 + 3 * 1 = 0, so the two are perpendicular.
    p.SetX(z - y);
    p.SetY(x - z);
    p.SetZ(y - x);
    // Reached with three equal components: (2, 2, 2) gives (2, 2, -4), and 4 + 4 - 8 = 0.
    if (p.X() == 0 && p.Y() == 0 && p.Z() == 0) {
        p.SetX(z);
        p.SetY(z);
        p.SetZ(-y - x);
    }
    return p;
}

// A zero vector yields a zero perpendicular, so UnitVector throws for it.
LDoubleMatrix UnitPerpendicularVector(const LDoubleMatrix& v) { return UnitVector(PerpendicularVector(v)); }

void AssignMatrix(VqFloatMatrix& dst, const LDoubleMatrix& src)
{
    // Sizes first, because SetSize resets the begins set on the next lines. After this both
    // buffers have the same order and can be converted position by position.
    dst.SetSize(src.GetColSize(), src.GetRowSize());
    dst.SetColBegin(src.GetColBegin());
    dst.SetRowBegin(src.GetRowBegin());
    const long double* s = src.GetData();
    float* d = dst.GetData();
    const int n = dst.GetCount();
    // Narrowing rounds each value to float precision.
    for (int i = 0; i < n; ++i) d[i] = static_cast<float>(s[i]);
}

void AssignMatrix(LDoubleMatrix& dst, const VqFloatMatrix& src)
{
    dst.SetSize(src.GetColSize(), src.GetRowSize());
    dst.SetColBegin(src.GetColBegin());
    dst.SetRowBegin(src.GetRowBegin());
    const float* s = src.GetData();
    long double* d = dst.GetData();
    const int n = dst.GetCount();
    // Widening is exact, as long double holds every float value.
    for (int i = 0; i < n; ++i) d[i] = s[i];
}

LDoubleMatrix ToLDoubleMatrix(const VqFloatMatrix& m)
{
    LDoubleMatrix r;
    AssignMatrix(r, m);
    return r;
}

VqFloatMatrix ToFloatMatrix(const LDoubleMatrix& m)
{
    VqFloatMatrix r;
    AssignMatrix(r, m);
    return r;
}

void GetMinMaxNonZero(float& min, float& max, const VqFloatMatrix& m)
{
    // The first element taken starts both ends, so values beyond +-3.4e38 (and infinities) are
    // reported as they are; NaN is never taken.
    bool found = false;
    min = 0;
    max = 0;
    const float* p = m.GetData();
    const int n = m.GetCount();
    for (int i = 0; i < n; ++i) {
        const float v = p[i];
        // Zeros and NaN affect neither end: for 0, 5, NaN, -2 the result is min -2 and max 5.
        if (v == 0 || std::isnan(v)) continue;
        if (!found) {
            min = max = v;
            found = true;
        } else {
            if (v < min) min = v;
            if (v > max) max = v;
        }
    }
}

LDoubleMatrix EulerRotationMatrix(long double a, long double b, long double c)
{
    // At takes the column first, so At(1, 0) is the second column of the top row. The rows read
    // (cos, -sin, 0), (sin, cos, 0), (0, 0, 1), which turns a column vector from the first axis
    // towards the second for positive t.
    auto rz = [](long double t) {
        LDoubleMatrix r(3, 3);
        // Needed because a new matrix is uninitialised and only the non-zero entries are assigned
        // below.
        r.Clear();
        r.At(0, 0) = std::cos(t);
        r.At(1, 0) = -std::sin(t);
        r.At(0, 1) = std::sin(t);
        r.At(1, 1) = std::cos(t);
        r.At(2, 2) = 1;
        return r;
    };
    LDoubleMatrix ry(3, 3);
    ry.Clear();
    ry.At(0, 0) = std::cos(b);
    // With this sign the column vector (0, 0, 1) becomes (sin b, 0, cos b).
    ry.At(2, 0) = std::sin(b);
    ry.At(1, 1) = 1;
    ry.At(0, 2) = -std::sin(b);
    ry.At(2, 2) = std::cos(b);
    // Applied to a column vector, the product turns by a first, then b, then c; rotations do not
    // commute, so the order matters. The result has begins of 0, and operator* then requires a
    // right operand whose row begin is 0 too.
    const LDoubleMatrix inner = ry * rz(a);
    return rz(c) * inner;
}
