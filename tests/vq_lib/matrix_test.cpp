// Matrices: index rule, sizing and reshape, vectors, arithmetic and the failure messages.
#include "vq_lib/vq_lib_matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/common/vq_test_errors.h"

namespace {

// Runs f and returns the std::logic_error text it throws ("" when it throws nothing).
std::string MessageOf(const std::function<void()>& f) { return vqtest::LogicErrorText(f, ""); }

// Builds an n x 1 column vector with begin 0, the form the vector functions below take.
LDoubleMatrix Column(const std::vector<long double>& v)
{
    LDoubleMatrix m(static_cast<int>(v.size()));
    for (int i = 0; i < static_cast<int>(v.size()); ++i) m[i] = v[static_cast<size_t>(i)];
    return m;
}

// Rows given top (row 0) first, each row as its elements of columns 0, 1, ...
LDoubleMatrix FromRows(const std::vector<std::vector<long double>>& rows)
{
    // The width comes from the first row, so there must be at least one row and none may be
    // shorter than the first. At takes the column before the row, hence the swapped order in the
    // loop.
    LDoubleMatrix m(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int r = 0; r < m.GetRowSize(); ++r)
        for (int c = 0; c < m.GetColSize(); ++c) m.At(c, r) = rows[static_cast<size_t>(r)][static_cast<size_t>(c)];
    return m;
}

template <class M>
class BeginMatrixTest : public ::testing::Test {};
using BeginMatrices = ::testing::Types<VqFloatMatrix, LDoubleMatrix>;
// Runs each typed test once for float and once for long double elements, so both classes must keep
// the same index and sizing rules.
TYPED_TEST_SUITE(BeginMatrixTest, BeginMatrices);

// A 3 x 2 matrix with ColBegin 1 and RowBegin -1: column index fastest, indices from the begins.
TYPED_TEST(BeginMatrixTest, IndexRuleWithBegins)
{
    TypeParam m(3, 2);
    m.SetColBegin(1);
    m.SetRowBegin(-1);
    // Fills through the raw buffer, so each element's value is its own position and At can be
    // checked against it.
    for (int i = 0; i < 6; ++i) m.GetData()[i] = static_cast<float>(i);
    // An end is the last valid index, begin + size - 1: here 1 + 3 - 1 = 3 for columns and -1 + 2
    // - 1 = 0 for rows.
    EXPECT_EQ(m.GetColEnd(), 3);
    EXPECT_EQ(m.GetRowEnd(), 0);

    struct Case { int col, row, position; };  // position -1: out of range
    // The position is (col - 1) + 3 * (row + 1), so (2, 0) gives 1 + 3 = 4. The last two cases use
    // the int limits: subtracting the begin 1 from the smallest int leaves the int range, and the
    // answer must still be out of range.
    const Case cases[] = {
        {1, -1, 0}, {3, -1, 2}, {1, 0, 3}, {3, 0, 5}, {2, 0, 4},
        {0, 0, -1}, {1, 1, -1}, {4, -1, -1}, {1, -2, -1},
        {std::numeric_limits<int>::min(), -1, -1}, {std::numeric_limits<int>::max(), 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("(" + std::to_string(c.col) + ", " + std::to_string(c.row) + ")");
        EXPECT_EQ(m.IsInRange(c.col, c.row), c.position >= 0);
        if (c.position >= 0) {
            EXPECT_EQ(m.At(c.col, c.row), c.position);
            // Comparing addresses shows that At refers to the buffer element itself, not to a copy
            // with an equal value.
            EXPECT_EQ(&m.At(c.col, c.row), m.GetData() + c.position);
        } else {
            EXPECT_EQ(MessageOf([&] { m.At(c.col, c.row); }), "Matrix Over range");
        }
    }
}

// Sizing depends on the element count: 6 x 2 and 3 x 4 both hold 12 elements, so the buffer is
// reused. Code that keeps a pointer from GetData can rely on it only across such a reshape.
TYPED_TEST(BeginMatrixTest, ReshapeKeepsBufferOtherSizesReplaceIt)
{
    TypeParam m(6, 2);
    m.SetColBegin(4);
    m.SetRowBegin(7);
    for (int i = 0; i < 12; ++i) m.GetData()[i] = static_cast<float>(i + 1);
    const auto* before = m.GetData();

    m.SetSize(3, 4);  // same element count: data stay, read in the new shape
    EXPECT_EQ(m.GetData(), before);
    EXPECT_EQ(m.GetColSize(), 3);
    EXPECT_EQ(m.GetRowSize(), 4);
    // The begins 4 and 7 don't survive the reshape, so a caller who needs them must set them again
    // after SetSize.
    EXPECT_EQ(m.GetColBegin(), 0);
    EXPECT_EQ(m.GetRowBegin(), 0);
    // The old values are read with the new width 3: (2, 0) is position 2 with value 3, (0, 1) is
    // position 3 with value 4, and (2, 3) is position 2 + 3 * 3 = 11 with value 12.
    EXPECT_EQ(m.At(2, 0), 3);
    EXPECT_EQ(m.At(0, 1), 4);
    EXPECT_EQ(m.At(2, 3), 12);

    m.SetSize(5, 5);
    EXPECT_EQ(m.GetCount(), 25);
    // Two zero sizes leave a null buffer, while a single zero size below gives a non-null one. A
    // null check therefore doesn't tell whether a matrix has elements; GetCount does.
    m.SetSize(0, 0);
    EXPECT_EQ(m.GetData(), nullptr);
    m.SetSize(0, 4);  // one size 0: a buffer of no elements
    EXPECT_NE(m.GetData(), nullptr);
    EXPECT_EQ(m.GetCount(), 0);
}

TYPED_TEST(BeginMatrixTest, CopiesAreDeepAndTakeBegins)
{
    TypeParam a(2, 3);
    a.Fill(2);
    a.SetColBegin(-3);
    a.SetRowBegin(5);
    TypeParam b(a);
    // Writing to the copy must leave the source at 2, which fails if the two share a buffer.
    b.At(-3, 5) = 9;
    EXPECT_EQ(a.At(-3, 5), 2);
    EXPECT_EQ(b.GetColBegin(), -3);
    EXPECT_EQ(b.GetRowBegin(), 5);

    TypeParam c(7, 7);
    // The target starts larger, so this also checks that assignment replaces its sizes. With
    // begins -3 and 5, (-2, 7) is the last element of the 2 x 3 result.
    c = a;
    EXPECT_EQ(c.GetColSize(), 2);
    EXPECT_EQ(c.GetRowSize(), 3);
    EXPECT_EQ(c.GetRowBegin(), 5);
    EXPECT_EQ(c.At(-2, 7), 2);

    c = c;  // self-assignment changes nothing
    EXPECT_EQ(c.At(-2, 7), 2);

    TypeParam empty;
    empty.SetColBegin(4);
    c = empty;  // the buffer goes, the begins follow
    EXPECT_EQ(c.GetData(), nullptr);
    EXPECT_EQ(c.GetCount(), 0);
    EXPECT_EQ(c.GetColBegin(), 4);
    TypeParam d;
    d = empty;  // two empty matrices: still equal afterwards
    EXPECT_EQ(d.GetColBegin(), 4);

    TypeParam like;
    // Takes over the begins as well as the sizes, unlike SetSize, which resets them to 0.
    like.SetSizeLike(a);
    EXPECT_EQ(like.GetColSize(), 2);
    EXPECT_EQ(like.GetColBegin(), -3);
    EXPECT_EQ(like.GetRowBegin(), 5);
}

TEST(MatrixTest, FailureMessages)
{
    // Each action builds its own matrices, so no case depends on an earlier one. An action that
    // throws nothing yields an empty text and fails the comparison.
    struct Case { const char* name; std::function<void()> action; const char* message; };
    // Two negative sizes multiply to a positive count, so -1 x -1 can't be caught from the product
    // alone. The large sizes sit around the integer limits: 65536 * 65536 is 2^32, which is 0 in
    // 32 bits, 46341 * 46341 is 2147488281, just above the largest int 2147483647, and 2^16 * 2^15
    // is exactly 2^31.
    const Case cases[] = {
        {"SetSize one negative", [] { VqFloatMatrix m; m.SetSize(-1, 3); }, "Matrix Parameter Error"},
        {"SetSize both negative", [] { LDoubleMatrix m; m.SetSize(-1, -1); }, "matrix creation Parameter Error"},
        {"constructor negative", [] { VqFloatMatrix m(-1, 3); }, "matrix creation Parameter Error"},
        {"complex constructor negative", [] { LComplexMatrix m(3, -2); }, "matrix creation Parameter Error"},
        {"vector constructor negative", [] { LDoubleMatrix m(-1); }, "matrix creation Parameter Error"},
        {"SetVectorSize negative", [] { VqLongMatrix m; m.SetVectorSize(-1); }, "matrix creation Parameter Error"},
        {"char SetSize one negative", [] { VqCharMatrix m; m.SetSize(2, -1); }, "Matrix Parameter Error"},
        {"[] on 2 x 2", [] { LDoubleMatrix m(2, 2); m[0]; }, "This is not vector"},
        {"float VectorAt on 2 x 2", [] { VqFloatMatrix m(2, 2); m.VectorAt(0); }, "This is not vector"},
        {"long GetVectorSize of 2 x 2", [] { VqLongMatrix m; m.SetSize(2, 2); m.GetVectorSize(); }, "This is not vector"},
        {"GetVectorBegin of 2 x 2", [] { LDoubleMatrix m(2, 2); m.GetVectorBegin(); }, "This is not vector"},
        {"vector past its end", [] { VqCharMatrix m; m.SetVectorSize(3); m[3]; }, "Matrix Over range"},
        {"Y of a 1-vector", [] { LDoubleMatrix m(1); m.Y(); }, "Matrix Over range"},
        {"complex At outside", [] { LComplexMatrix m(2, 2); m.At(2, 0); }, "Matrix Over range"},
        {"Get outside", [] { LDoubleMatrix m(2, 2); m.Get(0, -1); }, "Matrix Over range"},
        {"+ sizes", [] { LDoubleMatrix a(2, 2), b(3, 2); a + b; }, "+ operator Error"},
        {"- begins", [] { LDoubleMatrix a(2, 2), b(2, 2); b.SetRowBegin(1); a - b; }, "- operator Error"},
        {"+= sizes", [] { LDoubleMatrix a(2, 2), b(3, 2); a += b; }, "ColSize or RowSize is different"},
        {"+= col begin", [] { LDoubleMatrix a(2, 2), b(2, 2); b.SetColBegin(1); a += b; }, "ColBegin is different"},
        {"+= row begin", [] { LDoubleMatrix a(2, 2), b(2, 2); b.SetRowBegin(1); a += b; }, "RowBegin is different"},
        {"product sizes", [] { LDoubleMatrix a(3, 3), b(1, 2); a * b; }, "Matrix * operation: Size Illigal"},
        {"product begins", [] { LDoubleMatrix a(3, 3), b(3); b.SetRowBegin(1); a * b; }, "Matrix * operation: begin err"},
        {"MultiplyElements", [] { MultiplyElements(LDoubleMatrix(2), LDoubleMatrix(3)); }, "Matrix is not same size"},
        {"DivideElements", [] { LDoubleMatrix b(2); b.SetVectorBegin(1); DivideElements(LDoubleMatrix(2), b); }, "Matrix size is not same"},
        {"SquareNorm of 2 x 2", [] { SquareNorm(LDoubleMatrix(2, 2)); }, "This is not vector"},
        {"Norm of 2 x 3", [] { Norm(LDoubleMatrix(2, 3)); }, "This is not vector"},
        {"DifferentiateRows of one row", [] { DifferentiateRows(LDoubleMatrix(3, 1)); }, "Matrix Over range"},
        {"DifferentiateRows of no rows", [] { DifferentiateRows(LDoubleMatrix(2, 0)); }, "Matrix Over range"},
        {"count 2^32 does not wrap", [] { VqFloatMatrix m(65536, 65536); }, "Cannot Get Memory"},
        {"count 1e10", [] { LDoubleMatrix m; m.SetSize(100000, 100000); }, "Cannot Get Memory"},
        {"complex count too large", [] { LComplexMatrix m(70000, 70000); }, "Cannot Get Memory"},
        {"long count too large", [] { VqLongMatrix m; m.SetSize(46341, 46341); }, "Cannot Get Memory"},
        {"char count too large", [] { VqCharMatrix m; m.SetVectorSize(1); m.SetSize(1 << 16, 1 << 15); }, "Cannot Get Memory"},
    };
    for (const Case& c : cases) EXPECT_EQ(MessageOf(c.action), c.message) << c.name;
}

// The two failures leave different states. A negative size is refused before anything changes, so
// the old contents stay usable; a size that passes that check but can't be allocated costs the old
// contents too.
TEST(MatrixTest, RefusedSizeKeepsMatrixFailedAllocationEmptiesIt)
{
    LDoubleMatrix m(2, 3);
    m.SetColBegin(1);
    m.Fill(4);
    EXPECT_EQ(MessageOf([&] { m.SetSize(-1, 5); }), "Matrix Parameter Error");
    EXPECT_EQ(m.GetColSize(), 2);
    EXPECT_EQ(m.GetColBegin(), 1);
    EXPECT_EQ(m.At(1, 0), 4);

    // The count is 2^32. The matrix must end with sizes, count and buffer that agree with each
    // other, because a stale size over a null buffer would let At reach through it.
    EXPECT_EQ(MessageOf([&] { m.SetSize(65536, 65536); }), "Cannot Get Memory");
    EXPECT_EQ(m.GetColSize(), 0);
    EXPECT_EQ(m.GetRowSize(), 0);
    EXPECT_EQ(m.GetCount(), 0);
    EXPECT_EQ(m.GetData(), nullptr);

    VqFloatMatrix f(3, 3);
    EXPECT_EQ(MessageOf([&] { f.SetSize(1 << 20, 1 << 12); }), "Cannot Get Memory");
    EXPECT_EQ(f.GetCount(), 0);
    EXPECT_EQ(f.GetData(), nullptr);
    // With no elements left, not even the first index is in range.
    EXPECT_FALSE(f.IsInRange(0, 0));
}

TEST(MatrixTest, Vectors)
{
    // A 1 x 1 matrix is a column vector: its vector begin is the row begin.
    LDoubleMatrix one(1, 1);
    // A 1 x 1 matrix could count as a row or a column; the column reading wins, so the column
    // begin stays 0.
    one.SetVectorBegin(5);
    EXPECT_EQ(one.GetRowBegin(), 5);
    EXPECT_EQ(one.GetColBegin(), 0);
    EXPECT_TRUE(one.IsColVector());
    EXPECT_TRUE(one.IsVector());

    // A row vector is indexed by the column.
    LDoubleMatrix row(3, 1);
    row.SetColBegin(-1);
    // Vector indices count from the begin, so the three elements are at -1, 0 and 1.
    row[-1] = 1;
    row[0] = 2;
    row[1] = 3;
    EXPECT_EQ(row.GetVectorSize(), 3);
    EXPECT_EQ(row.GetVectorBegin(), -1);
    EXPECT_EQ(row.GetVectorEnd(), 1);
    EXPECT_EQ(row.At(1, 0), 3);
    // X, Y and Z go by position and not by index: X is the first element even though its index
    // here is -1.
    EXPECT_EQ(row.X(), 1);
    EXPECT_EQ(row.Z(), 3);
    // 1 + 4 + 9 = 14.
    EXPECT_EQ(SquareNorm(row), 14);

    // A vector of n elements is one column of n rows, begins 0.
    LDoubleMatrix v;
    // Set beforehand to show that SetVectorSize puts the begin back to 0.
    v.SetColBegin(3);
    v.SetVectorSize(4);
    EXPECT_EQ(v.GetColSize(), 1);
    EXPECT_EQ(v.GetRowSize(), 4);
    EXPECT_EQ(v.GetColBegin(), 0);
    v.SetVectorValue(2, 7);
    EXPECT_EQ(v.GetVectorValue(2), 7);
    EXPECT_EQ(v.At(0, 2), 7);

    LDoubleMatrix p(3);
    p.SetX(3);
    p.SetY(4);
    p.SetZ(12);
    // 9 + 16 + 144 = 169, whose root is exactly 13, so no tolerance is needed.
    EXPECT_EQ(Norm(p), 13);

    VqLongMatrix l;
    l.SetVectorSize(2);
    l[1] = -7;
    EXPECT_EQ(l.VectorAt(1), -7);
    EXPECT_EQ(l.GetVectorSize(), 2);
    // Checks that assignment into a default-constructed matrix brings the size along with the
    // values.
    VqLongMatrix l2;
    l2 = l;
    EXPECT_EQ(l2[1], -7);

    VqCharMatrix c;
    c.SetVectorSize(3);
    c.Fill(-1);
    EXPECT_EQ(c[2], -1);

    LComplexMatrix z;
    z.SetVectorSize(3);  // complex elements start as 0
    EXPECT_EQ(z[2], std::complex<long double>(0, 0));
    z[1] = {1, 2};
    LComplexMatrix z2(z);
    EXPECT_EQ(z2.VectorAt(1), std::complex<long double>(1, 2));
    EXPECT_EQ(z2.GetVectorSize(), 3);
    // Zeroes the elements but keeps the size, as the element is still readable afterwards.
    z2.Clear();
    EXPECT_EQ(z2[1], std::complex<long double>(0, 0));

    VqFloatMatrix fv(4);
    EXPECT_TRUE(fv.IsColVector());
    EXPECT_EQ(fv.GetRowSize(), 4);
}

TEST(MatrixTest, UnitAndPerpendicularVectors)
{
    // Unit vectors of a 3-4-12 triangle; the perpendicular is (z - y, x - z, y - x), or
    // (z, z, -y - x) on the diagonal, and is orthogonal to its argument.
    const LDoubleMatrix u = UnitVector(Column({3, 4, 12}));
    // The length is the root of 9 + 16 + 144, which is 13.
    EXPECT_EQ(u.X(), 3.0L / 13);
    EXPECT_EQ(u.Y(), 4.0L / 13);
    EXPECT_EQ(u.Z(), 12.0L / 13);
    EXPECT_EQ(u.GetVectorBegin(), 0);

    // For (1, 2, 3) the general form gives (3 - 2, 1 - 3, 2 - 1) = (1, -2, 1). For (1, 1, 1) it
    // would give the zero vector, which has no direction, so equal components need the second
    // form: (1, 1, -1 - 1) = (1, 1, -2).
    const struct {
        std::vector<long double> v, perpendicular;
    } cases[] = {
        {{1, 2, 3}, {1, -2, 1}},
        {{1, 1, 1}, {1, 1, -2}},
        {{-2, -2, -2}, {-2, -2, 4}},
        {{0, 0, 1}, {1, -1, 0}},
    };
    for (const auto& c : cases) {
        const LDoubleMatrix p = PerpendicularVector(Column(c.v));
        EXPECT_EQ(p.X(), c.perpendicular[0]);
        EXPECT_EQ(p.Y(), c.perpendicular[1]);
        EXPECT_EQ(p.Z(), c.perpendicular[2]);
        // Small whole numbers are exact in long double, so the dot product can be compared with 0
        // directly. The normalized vector below needs a tolerance.
        EXPECT_EQ(p.X() * c.v[0] + p.Y() * c.v[1] + p.Z() * c.v[2], 0);
        EXPECT_NEAR(static_cast<double>(Norm(UnitPerpendicularVector(Column(c.v)))), 1.0, 1e-15);
    }

    // A zero vector has no direction, so both functions throw instead of dividing by a length of
    // 0.
    EXPECT_EQ(MessageOf([] { UnitVector(Column({0, 0, 0})); }), "Vector is Zero");
    EXPECT_EQ(MessageOf([] { UnitPerpendicularVector(Column({0, 0, 0})); }), "Vector is Zero");
    EXPECT_EQ(MessageOf([] { UnitVector(LDoubleMatrix(2, 2)); }), "This is not vector");
}

TEST(MatrixTest, ArithmeticMatchesHandComputedResults)
{
    // Ordinary product: (2 x 3 rows-by-columns) times (3 x 2).
    const LDoubleMatrix a = FromRows({{1, 2, 3}, {4, 5, 6}});
    const LDoubleMatrix b = FromRows({{7, 8}, {9, 10}, {11, 12}});
    // The top left element is 1*7 + 2*9 + 3*11 = 58. At takes the column first, so At(1, 0) is the
    // top right one, 1*8 + 2*10 + 3*12 = 64.
    const LDoubleMatrix ab = a * b;
    ASSERT_EQ(ab.GetColSize(), 2);
    ASSERT_EQ(ab.GetRowSize(), 2);
    EXPECT_EQ(ab.At(0, 0), 58);
    EXPECT_EQ(ab.At(1, 0), 64);
    EXPECT_EQ(ab.At(0, 1), 139);
    EXPECT_EQ(ab.At(1, 1), 154);

    // Left ColBegin 1 meets right RowBegin 1; the result takes the right's ColBegin 0.
    LDoubleMatrix l = FromRows({{1, 2}, {3, 4}});
    l.SetColBegin(1);
    l.SetRowBegin(-2);
    LDoubleMatrix r = FromRows({{5, 6}, {7, 8}});
    r.SetRowBegin(1);
    // The inner begins have to match, here 1 and 1, or the product throws. The result's row begin
    // -2 comes from the left operand. Its first element is 1*5 + 2*7 = 19.
    const LDoubleMatrix lr = l * r;
    EXPECT_EQ(lr.GetColBegin(), 0);
    EXPECT_EQ(lr.GetRowBegin(), -2);
    EXPECT_EQ(lr.At(0, -2), 19);
    EXPECT_EQ(lr.At(1, -2), 22);
    EXPECT_EQ(lr.At(0, -1), 43);
    EXPECT_EQ(lr.At(1, -1), 50);

    // The steps build on each other: s is 2a, then 3a, then a after the division, then 2a again.
    // So s - a equals a, and its element (0, 1) is 4.
    LDoubleMatrix s = a + a;
    EXPECT_EQ(s.At(2, 1), 12);
    s += a;
    EXPECT_EQ(s.At(2, 1), 18);
    s /= 3;
    EXPECT_EQ(s.At(1, 0), 2);
    s *= 2;
    EXPECT_EQ((s - a).At(0, 1), 4);
    EXPECT_EQ((a * 2.0L).At(2, 0), 6);
    EXPECT_EQ((0.5L * a).At(1, 1), 2.5);
    EXPECT_EQ(MultiplyElements(a, a).At(2, 1), 36);
    // 1 + 4 + 9 + 16 + 25 + 36 = 91.
    EXPECT_EQ(SumOfSquares(a), 91);

    // A divisor of 0 or NaN gives 0 rather than infinity or NaN, so one bad element doesn't spread
    // through later sums.
    const LDoubleMatrix q = DivideElements(Column({1, 2, 3}), Column({0, 4, NAN}));
    EXPECT_EQ(q[0], 0);
    EXPECT_EQ(q[1], 0.5);
    EXPECT_EQ(q[2], 0);

    // Central difference of i^2 is exactly 2i inside; the edge rows repeat their neighbours.
    LDoubleMatrix sq(2, 5);
    sq.SetRowBegin(-2);
    // Column 0 becomes 4, 1, 0, 1, 4. At row -1 the difference is (0 - 4) / 2 = -2, and the edge
    // row -2 takes that same value. Column 1 is a straight line, so its slope is 3 in every row,
    // edges included.
    for (int i = -2; i <= 2; ++i) {
        sq.At(0, i) = i * i;
        sq.At(1, i) = 3 * i;
    }
    const LDoubleMatrix d = DifferentiateRows(sq);
    const long double expected0[] = {-2, -2, 0, 2, 2};
    for (int i = -2; i <= 2; ++i) {
        // Adding 2 turns the row index, which starts at -2, into an array index from 0.
        EXPECT_EQ(d.At(0, i), expected0[i + 2]) << i;
        EXPECT_EQ(d.At(1, i), 3) << i;
    }
    EXPECT_TRUE(IsSameShape(d, sq));
    EXPECT_TRUE(IsSameShape(MakeSameShape(sq), sq));
}

TEST(MatrixTest, EulerRotationIsAnOrthogonalRotation)
{
    // a = pi/2 turns x into y.
    const LDoubleMatrix v = EulerRotationMatrix(M_PIl / 2, 0, 0) * Column({1, 0, 0});
    // The long double value of pi is rounded, so its half has a cosine that is tiny but not
    // exactly 0; the tolerance allows for that.
    EXPECT_NEAR(static_cast<double>(v[0]), 0, 1e-18);
    EXPECT_NEAR(static_cast<double>(v[1]), 1, 1e-18);
    EXPECT_NEAR(static_cast<double>(v[2]), 0, 1e-18);

    // b = pi/2 about y turns z into x.
    const LDoubleMatrix w = EulerRotationMatrix(0, M_PIl / 2, 0) * Column({0, 0, 1});
    EXPECT_NEAR(static_cast<double>(w[0]), 1, 1e-18);
    EXPECT_NEAR(static_cast<double>(w[2]), 0, 1e-18);

    // Any angles: R R^T = I and det R = 1.
    const LDoubleMatrix m = EulerRotationMatrix(0.3L, 1.1L, -2.4L);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            long double dot = 0;
            // At(k, i) walks along row i, so this is the dot product of rows i and j. It must be 1
            // for a row with itself and 0 for two different rows.
            for (int k = 0; k < 3; ++k) dot += m.At(k, i) * m.At(k, j);
            EXPECT_NEAR(static_cast<double>(dot), i == j ? 1.0 : 0.0, 1e-17);
        }
    // Expands along row 0. Orthogonal rows alone would also allow a reflection, whose determinant
    // is -1.
    const long double det = m.At(0, 0) * (m.At(1, 1) * m.At(2, 2) - m.At(2, 1) * m.At(1, 2)) -
                            m.At(1, 0) * (m.At(0, 1) * m.At(2, 2) - m.At(2, 1) * m.At(0, 2)) +
                            m.At(2, 0) * (m.At(0, 1) * m.At(1, 2) - m.At(1, 1) * m.At(0, 2));
    EXPECT_NEAR(static_cast<double>(det), 1, 1e-17);
}

TEST(MatrixTest, MinMaxNonZero)
{
    struct Case { std::vector<float> values; float min, max; };
    const float inf = std::numeric_limits<float>::infinity();
    // Zeros and NaN are skipped, and with nothing left both results are 0. The single infinity and
    // the value near the largest float check that a lone extreme element becomes both minimum and
    // maximum, instead of losing to some start value.
    const Case cases[] = {
        {{}, 0, 0},
        {{0, 0, 0}, 0, 0},
        {{0, -2, 5}, -2, 5},
        {{3}, 3, 3},
        {{0, NAN, 4, 1}, 1, 4},
        {{inf}, inf, inf},
        {{3.402e38f, 0}, 3.402e38f, 3.402e38f},
    };
    for (const Case& c : cases) {
        VqFloatMatrix m(static_cast<int>(c.values.size()));
        for (size_t i = 0; i < c.values.size(); ++i) m[static_cast<int>(i)] = c.values[i];
        // No case expects -1, so an output left unwritten is noticed.
        float lo = -1, hi = -1;
        GetMinMaxNonZero(lo, hi, m);
        EXPECT_EQ(lo, c.min) << c.values.size();
        EXPECT_EQ(hi, c.max) << c.values.size();
    }
}

TEST(MatrixTest, ConversionsKeepShapeAndRoundToFloat)
{
    LDoubleMatrix m(2, 1);
    m.SetColBegin(3);
    m.SetRowBegin(-1);
    // 0.1 is rounded to the nearest float, and 1e-50 lies below the smallest positive float, so it
    // becomes 0.
    m.At(3, -1) = 0.1L;
    m.At(4, -1) = 1e-50L;
    const VqFloatMatrix f = ToFloatMatrix(m);
    EXPECT_EQ(f.GetColBegin(), 3);
    EXPECT_EQ(f.GetRowBegin(), -1);
    EXPECT_EQ(f.At(3, -1), 0.1f);
    EXPECT_EQ(f.At(4, -1), 0.0f);
    const LDoubleMatrix back = ToLDoubleMatrix(f);
    // Widening can't bring back lost digits, so the result is the float's value and not 0.1L.
    EXPECT_EQ(back.At(3, -1), static_cast<long double>(0.1f));
    EXPECT_TRUE(IsSameShape(back, m));

    VqFloatMatrix g(5, 5);
    // The target takes the source's empty shape, and Fill and Clear must then cope with having no
    // elements.
    AssignMatrix(g, LDoubleMatrix());
    EXPECT_EQ(g.GetCount(), 0);
    g.Fill(1);
    g.Clear();
    EXPECT_EQ(g.GetCount(), 0);
}

}  // namespace
