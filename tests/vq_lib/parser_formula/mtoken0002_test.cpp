/*
 * Runs formula texts through the parser and checks the number or the error that comes out. Most
 * cases pass through Evaluate, which turns either kind of exception into an Outcome, so one table
 * can hold values and messages. The tests keep using one parser after errors, because a failed
 * formula must leave nothing behind for the next. Other tests look below Calculate: at the token
 * list, the random generator shared with the rand function, and the function objects with their
 * names, usage texts and parameter limits.
 */
#include "vq_lib/parser_formula/mtoken0002.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

namespace {

const char* const kLexical = "字句解析エラー。";

// Keeps success apart from the value, since 0 is also a valid result.
struct Outcome {
    bool ok = false;
    long double value = 0;
    std::string message;
};

// Two handlers are needed because the parser throws both std::logic_error and bare C strings. The
// "C:" prefix keeps them distinguishable, so a lexical error thrown as the wrong type fails its
// case.
Outcome Evaluate(VqParser& p, const std::string& expression)
{
    Outcome o;
    try {
        o.value = p.Calculate(expression);
        // Reached only when Calculate returns, so after a throw ok stays false.
        o.ok = true;
    } catch (const std::logic_error& e) {
        o.message = e.what();
    } catch (const char* s) {
        o.message = std::string("C:") + s;  // the lexical error is a bare C string
    }
    return o;
}

// Expression, value (from closed forms or published tables, not from the code under test) or
// the message it must raise ("C:" marks the lexical error's bare C string).
struct Case {
    // A null message marks a case that must succeed. Otherwise the value is ignored and is written
    // as 0.
    const char* expression;
    long double value;
    const char* message;
};

// Many incomplete texts give a value, not an error: "5+" is 5, "*5" is 0 and of "2 3" the last
// number counts. The remainder works on whole parts, so 5.9%2.1 is 5%2 = 1, while 5%0.5 divides by
// 0. Its sign follows the left side, as in -5%3 = -2. For 1e12%7, 7 * 142857142857 is
// 999999999999, which leaves 1. Domain errors differ by function: acos(-2) gives 0, but ln(0)
// throws.
const Case kCases[] = {
    {"", 0, nullptr},
    {"   ", 0, nullptr},
    {"2+3*4", 14, nullptr},
    {"(2+3)*4", 20, nullptr},
    {"2-3-4", -5, nullptr},
    {"8/2/2", 2, nullptr},
    {"-2*3", -6, nullptr},
    {"2*-3", -6, nullptr},
    {"-(-2)", 2, nullptr},
    {"--2", 2, nullptr},
    {"+-+2", -2, nullptr},
    {"- - -2", -2, nullptr},
    {"*5", 0, nullptr},
    {"5+", 5, nullptr},
    {"-", 0, nullptr},
    {"-5%3", -2, nullptr},
    {"5.9%2.1", 1, nullptr},
    {"7%-3", 1, nullptr},
    {"1e12%7", 1e12L - 7 * 142857142857.0L, nullptr},  // beyond 32 bits: the exact remainder
    {"max(1,2)", 2, nullptr},
    {"max(3,-1)", 3, nullptr},
    {"min(3,-1)", -1, nullptr},
    {"min(-1,3)", -1, nullptr},
    {"sin()", 0, nullptr},
    {"sin (1)", 1, nullptr},
    {"2 3", 3, nullptr},
    {"2(3)", 3, nullptr},
    {"x+1", 1, nullptr},
    {"z*2+1", 1, nullptr},
    {"1)+5", 1, nullptr},
    {"1,2", 1, nullptr},
    {"1e3", 1000, nullptr},
    {"1E-2", 0.01L, nullptr},
    {".5", 0.5, nullptr},
    {"5.", 5, nullptr},
    {"1e+-2", 0.01L, nullptr},
    {"2.5e1", 25, nullptr},
    {"1/2", 0.5, nullptr},
    {"1/3+0.5", 1.0L / 3 + 0.5L, nullptr},
    {"0.25", 0.25, nullptr},
    {"\t3 *\t(1 + 1)", 6, nullptr},
    {"fabs(-2.5)", 2.5, nullptr},
    {"sqrt(2)", 1.41421356237309504880L, nullptr},
    {"sin(1)", 0.84147098480789650665L, nullptr},
    {"cos(1)", 0.54030230586813971740L, nullptr},
    {"tan(1)", 1.55740772465490223051L, nullptr},
    {"pi()", 3.141592653589793, nullptr},
    {"exp(1)", 2.71828182845904523536L, nullptr},
    {"ln(10)", 2.30258509299404568402L, nullptr},
    {"log10(1000)", 3, nullptr},
    {"acos(0.5)", 1.04719755119659774615L, nullptr},
    {"acos(-2)", 0, nullptr},
    {"asin(0.5)", 0.52359877559829887308L, nullptr},
    {"asin(2)", 0, nullptr},
    {"atan(1)", 0.78539816339744830962L, nullptr},
    {"atan2(1,0)", 1.57079632679489661923L, nullptr},
    {"atan2(0,-1)", 3.14159265358979323846L, nullptr},
    {"sinh(1)", 1.17520119364380145688L, nullptr},
    {"cosh(1)", 1.54308063481524377848L, nullptr},
    {"tanh(1)", 0.76159415595576488812L, nullptr},
    {"radian(180)", 3.14159265358979323846L, nullptr},
    {"degree(pi())", 180, nullptr},
    {"step(-0.1)", 0, nullptr},
    {"step(0)", 1, nullptr},
    {"hypot(3,4)", 5, nullptr},
    {"asinh(1)", 0.88137358701954302523L, nullptr},
    {"acosh(2)", 1.31695789692481670862L, nullptr},
    {"atanh(0.5)", 0.54930614433405484570L, nullptr},
    {"max(sqrt(4),min(1,3))*-2", -4, nullptr},
    {"max(5,max(1,2))", 5, nullptr},
    {"max(max(1,2),max(7,3))", 7, nullptr},
    {"min(1,min(4,3))", 1, nullptr},
    {"hypot(3,hypot(0,4))", 5, nullptr},
    {"atan2(1,atan2(0,1))", 1.57079632679489661923L, nullptr},
    {"-sin(0)+fabs(-(1+2)*2)", 6, nullptr},
    {"2^3", 0, "C:字句解析エラー。"},
    {"#", 0, "C:字句解析エラー。"},
    {"1 ! 2", 0, "C:字句解析エラー。"},
    {"A+1", 0, "undefined parameter"},
    {"_x", 0, "undefined parameter"},
    {"*", 0, "error:a parameter for the oeprand:*"},
    {"(/)", 0, "error:a parameter for the oeprand:/"},
    {"1/0", 0, "error: Divide by 0."},
    {"5%0.5", 0, "error: Divide by 0."},
    {"(1+2", 0, "error: right bracker ')' is required."},
    {"(1,2)", 0, "error: right bracker ')' is required."},
    {"max(1,2,3)", 0, "error: bad function parameter:max"},
    {"sin(1", 0, "error: bad function parameter:sin"},
    {"pi(1)", 0, "error: bad function parameter:pi"},
    {"SIN(1)", 0, "error:unknown function:SIN"},
    {"foo(1)", 0, "error:unknown function:foo"},
    {"max(1)", 0, "error: More parameter is required."},
    {"ln(0)", 0, "ln(x): bad parameter x<=0"},
    {"log10(-1)", 0, "log10(x): bad parameter x<=0"},
    {"atanh(2)", 0, "atanh: over range"},
    {"atanh(-1.5)", 0, "atanh: over range"},
};

TEST(Parser, ValuesAndMessagesThroughCalculate)
{
    // One parser serves the whole table, so any state that an error leaves behind would upset the
    // cases after it.
    VqParser p;
    for (const auto& c : kCases) {
        Outcome o = Evaluate(p, c.expression);
        if (c.message == nullptr) {
            ASSERT_TRUE(o.ok) << c.expression << ": " << o.message;
            // The tolerance is relative above 1 and absolute below: an expected 1000 allows 1e-12,
            // and an expected 0 still allows 1e-15.
            EXPECT_NEAR(o.value, c.value, 1e-15L * std::max(1.0L, std::fabs(c.value)))
                << c.expression;
        } else {
            EXPECT_FALSE(o.ok) << c.expression;
            EXPECT_EQ(o.message, c.message) << c.expression;
        }
    }
    // An error spoils nothing: the next expression starts afresh.
    EXPECT_EQ(Evaluate(p, "1+1").value, 2);
    // The generator's state isn't fixed here, so only the range and the whole-number form are
    // checked.
    Outcome r = Evaluate(p, "rand()");
    ASSERT_TRUE(r.ok);
    EXPECT_GE(r.value, 0);
    EXPECT_LE(r.value, 32767);
    EXPECT_EQ(r.value, std::floor(r.value));
    // The limit x = 1 gives infinity, while 2 and -1.5 in the table raise the range error.
    EXPECT_TRUE(std::isinf(Evaluate(p, "atanh(1)").value));
}

TEST(Parser, NestingOfFunctionsIsBounded)
{
    // For n = 2 this gives "fabs(fabs(-2))".
    auto nested = [](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += "fabs(";
        s += "-2";
        for (int i = 0; i < n; ++i) s += ")";
        return s;
    };
    VqParser p;
    // A depth equal to the limit is still accepted, so the bound is inclusive.
    Outcome deepest = Evaluate(p, nested(VqParserMaxFunctionDepth));
    ASSERT_TRUE(deepest.ok) << deepest.message;
    EXPECT_EQ(deepest.value, 2);
    // A text far deeper than any stack would hold is refused, and the parser stays usable.
    EXPECT_EQ(Evaluate(p, nested(200000)).message, "error: functions are nested too deeply.");
    EXPECT_EQ(Evaluate(p, "sqrt(fabs(-16))").value, 4);
    // Brackets alone need no recursion.
    EXPECT_EQ(Evaluate(p, std::string(100000, '(') + "3" + std::string(100000, ')')).value, 3);
}

// Catches only the C string here. If the parser threw a std::logic_error instead, it would escape
// the handler and fail the test, so callers need a handler of their own for this type.
TEST(Parser, LexicalErrorIsACString)
{
    VqParser p;
    try {
        p.Calculate("1 @");
        FAIL();
    } catch (const char* s) {
        EXPECT_STREQ(s, kLexical);
    }
}

TEST(Parser, TheClassicGeneratorWithItsSeedingRule)
{
    VqSRand(1);
    const int expected[] = {16838, 5758, 10113, 17515, 31051};  // the C standard's sample rand
    for (int e : expected) EXPECT_EQ(VqRand(), e);
    // Reseeding starts the sequence again. The parser's constructor then seeds too, so a caller
    // who wants repeatable results must seed after building the parser.
    VqSRand(1);
    VqParser p;  // seeds from the clock
    VqSRand(1);
    // The first value after seed 1 shows that the formula function draws from the same generator
    // as VqRand.
    EXPECT_EQ(p.Calculate("rand()"), 16838);
}

TEST(Parser, Tokens)
{
    VqAnalyzeToken t;
    // Holds two minus signs: the leading one has no left operand and becomes the unary kind with a
    // text of its own, while the later one is the ordinary operator. The spaces produce no tokens.
    t.Analyze("-sin(x)*2.5e1 - y");
    struct Expected {
        int kind;
        const char* text;
    } expected[] = {{TK_UNARY_MINUS, "単項-"}, {TK_FUNCTION, "sin"}, {TK_LEFT_BRACKET, "("},
                    {TK_PARAMETER, "x"},      {TK_RIGHT_BRACKET, ")"}, {TK_MULTIPLY, "*"},
                    {TK_NUMBER, "2.5e1"},     {TK_MINUS, "-"},       {TK_PARAMETER, "y"}};
    // Stops the test on a wrong count, as the loop below relies on nine tokens.
    ASSERT_EQ(t.GetTokenCount(), 9);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(t.GetToken(i).Kind, expected[i].kind) << i;
        EXPECT_EQ(t.GetToken(i).Text, expected[i].text) << i;
    }
    // Fraction digits add multiples of 0.1 held at double precision, so 2.5 is not exact.
    EXPECT_NEAR(t.GetToken(6).Value, 25, 1e-16L);
    // This compares in long double, where the small error is still visible. The check above
    // converts to double first, where the value rounds to 25, so the two don't contradict each
    // other.
    EXPECT_NE(t.GetToken(6).Value, 25);
    // An index past either end gives a token of kind TK_NONE with empty text instead of an error,
    // so a reader can look one token ahead without checking the count.
    EXPECT_EQ(t.GetToken(9).Kind, TK_NONE);
    EXPECT_EQ(t.GetToken(-1).Kind, TK_NONE);
    EXPECT_EQ(t.GetToken(9).Text, "");
    EXPECT_EQ(t.GetKindName(0), "識別子");
    EXPECT_EQ(t.GetKindName(1), "数値定数");
    EXPECT_EQ(t.GetKindName(12), "ダミー演算子");
    EXPECT_EQ(t.GetKindName(16), "NONE");
    EXPECT_EQ(OP_LEFT_ORDER(TK_NONE), 0);
    EXPECT_EQ(OP_RIGHT_ORDER(TK_LEFT_BRACKET), 8);
    EXPECT_EQ(OP_OPERAND_COUNT(TK_UNARY_MINUS), 1);
}

TEST(Parser, FunctionObjects)
{
    // Each object is created with new in the table and deleted at the end of its own loop pass.
    struct Case {
        VqParserFuncBase* f;
        const char* name;
        const char* usage;
        int params;
    } cases[] = {
        {new VqParserFABS, "fabs", "fabs(x): absolute value", 1},
        {new VqParserRAND, "rand", "rand(): random value", 0},
        {new VqParserSQRT, "sqrt", "sqrt(x): square root", 1},
        {new VqParserMAX, "max", "max(x,y):return maximum value in x and y", 2},
        {new VqParserMIN, "min", "min(x,y): return minimum value in x and y", 2},
        {new VqParserSIN, "sin", "sin(x_rad)", 1},
        {new VqParserCOS, "cos", "cos(x_rad)", 1},
        {new VqParserTAN, "tan", "tan(x_rad)", 1},
        {new VqParserPI, "pi", "pi():return PI", 0},
        {new VqParserEXP, "exp", "exp(x)", 1},
        {new VqParserLN, "ln", "ln(x): x>0", 1},
        {new VqParserLOG10, "log10", "log10(x): x>0", 1},
        {new VqParserACOS, "acos", "acos(x): -1<=x<=1", 1},
        {new VqParserASIN, "asin", "asin(x): -1<=x<=1", 1},
        {new VqParserATAN, "atan", "atan(x)", 1},
        {new VqParserATAN2, "atan2", "atan2(y,x)", 2},
        {new VqParserSINH, "sinh", "sinh(x)", 1},
        {new VqParserCOSH, "cosh", "cosh(x)", 1},
        {new VqParserTANH, "tanh", "tanh(x)", 1},
        {new VqParserRADIAN, "radian", "radian(x_degree)", 1},
        {new VqParserDEGREE, "degree", "degree(x_radian)", 1},
        {new VqParserSTEP, "step", "step(x): return 0(x<0), 1(x>=0)", 1},
        {new VqParserHYPOT, "hypot", "hypot(x,y): return sqrt(x*x+y*y)", 2},
        {new VqParserASINH, "asinh", "asinh(x)", 1},
        {new VqParserACOSH, "acosh", "acosh(x)", 1},
        {new VqParserATANH, "atanh", "atanh(x): -1<x<1", 1},
    };
    for (auto& c : cases) {
        EXPECT_EQ(c.f->GetName(), c.name);
        EXPECT_EQ(c.f->GetUsage(), c.usage);
        EXPECT_EQ(c.f->GetParamCount(), c.params);
        // Valid parameter indices run from 0 to the count - 1.
        for (int i = 0; i < c.params; ++i) EXPECT_NO_THROW(c.f->SetParam(i, 0.5));
        try {
            // The first index past the end must be refused. For functions without parameters, such
            // as pi, that is already index 0.
            c.f->SetParam(c.params, 1);
            ADD_FAILURE() << c.name;
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), "error: Parameter is too many.");
        }
        delete c.f;
    }
}

}  // namespace
