/*
 * Evaluates arithmetic expressions given as text. The tokenizer cuts the whole text into tokens
 * first; Evaluate then reads them through Pos with a value stack and an operator stack, and
 * CallFunction calls Evaluate again for each argument. Both share Pos, so Evaluate must leave the
 * comma or bracket that ended it unread for CallFunction to check. The function objects belong to
 * the parser and hold their arguments between SetParam and Calculate, while the random generator
 * is one state for the whole process.
 */
#include "vq_lib/parser_formula/mtoken0002.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <stdexcept>

namespace {

const char* const kLexicalError = "字句解析エラー。";

// Indexed by kind - 4 for kinds 4 to 14: ( ) * / % + - , dummy unary+ unary-
const int kOperandCount[11] = {0, 0, 2, 2, 2, 2, 2, 0, 0, 1, 1};
// An operator on the stack is applied while its left order exceeds the right order of the incoming
// token. In 8-3-2 the second minus brings 1 against 2, so 8-3 is done first; in 1+2*3 the * brings
// 3 against 2, so the + waits. The 8 of an opening bracket exceeds every left order, so nothing is
// applied before it.
const int kLeftOrder[11] = {0, 7, 4, 4, 4, 2, 2, 0, 0, 7, 7};
const int kRightOrder[11] = {8, 0, 3, 3, 3, 1, 1, 0, 0, 6, 6};

int Lookup(const int* table, int kind)
{
    // Kinds outside the table give 0, so the end of the input has the lowest order and makes
    // Evaluate apply all waiting operators.
    return kind >= TK_LEFT_BRACKET && kind <= TK_UNARY_MINUS ? table[kind - TK_LEFT_BRACKET] : 0;
}

const VqToken& NoneToken()
{
    static const VqToken none{TK_NONE, 0, ""};
    return none;
}

const VqToken& DummyToken()
{
    static const VqToken dummy{TK_DUMMY, 0, "DUMMY"};
    return dummy;
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Constants at double precision, held as long double.
const long double kPi = 3.141592653589793;
const long double kInvPi = 1.0 / 3.141592653589793;
const long double kInv180 = 1.0 / 180.0;

std::atomic<uint32_t> g_rand_next{1};

}  // namespace

int VqRand()
{
    uint32_t next = g_rand_next.load(std::memory_order_relaxed);
    uint32_t advanced;
    do {
        // The unsigned arithmetic wraps modulo 2^32 by design. From state 1 the next state is
        // 1103515246, and the result is 1103515246 / 65536 = 16838; results lie in 0 to 32767. A
        // failed exchange reloads next, so concurrent callers each take their own step of the
        // sequence.
        advanced = next * 1103515245u + 12345u;
    } while (!g_rand_next.compare_exchange_weak(next, advanced, std::memory_order_relaxed));
    return static_cast<int>((advanced / 65536u) % 32768u);
}

void VqSRand(unsigned seed) { g_rand_next.store(seed, std::memory_order_relaxed); }

int OP_OPERAND_COUNT(int kind) { return Lookup(kOperandCount, kind); }
int OP_LEFT_ORDER(int kind) { return Lookup(kLeftOrder, kind); }
int OP_RIGHT_ORDER(int kind) { return Lookup(kRightOrder, kind); }

// ---------------------------------------------------------------------------------------------
// Tokenizer

VqAnalyzeToken::VqAnalyzeToken()
    : KindNames{"識別子", "数値定数", "Parameter", "OPERATOR_BEGIN", "(", ")", "*", "/", "%", "+",
                "-", ",", "ダミー演算子", "単項+", "単項-", "OPERATOR_END", "NONE"}
{
}

const VqToken& VqAnalyzeToken::GetToken(int index) const
{
    // Reading past the last token gives TK_NONE, which is how Evaluate sees the end of the
    // expression.
    if (index < 0 || index >= static_cast<int>(Tokens.size())) return NoneToken();
    return Tokens[static_cast<size_t>(index)];
}

void VqAnalyzeToken::Analyze(std::string text)
{
    // Two NULs at the end: looking one character past the end reads NUL.
    Text = std::move(text);
    Text.push_back('\0');
    Text.push_back('\0');
    Tokens.clear();
    Pos = 0;
    while (Text[static_cast<size_t>(Pos)] != '\0') {
        if (ScanIdentifier() || ScanNumber() || ScanOperator() || ScanBlanks()) continue;
        // This throws a const char*, not a std::exception, so a caller needs a handler of its own
        // for it.
        throw kLexicalError;
    }
}

bool VqAnalyzeToken::ScanIdentifier()
{
    size_t p = static_cast<size_t>(Pos);
    char c = Text[p];
    if (!IsAsciiLetter(c) && c != '_') return false;
    size_t start = p++;
    while (IsAsciiLetter(Text[p]) || IsDigit(Text[p]) || Text[p] == '_') ++p;
    VqToken t;
    // The bracket must follow the name directly: "sin(" starts a function, while "sin (" yields a
    // parameter named sin.
    t.Kind = Text[p] == '(' ? TK_FUNCTION : TK_PARAMETER;
    t.Text = Text.substr(start, p - start);
    Tokens.push_back(t);
    Pos = static_cast<int>(p);
    return true;
}

bool VqAnalyzeToken::ScanNumber()
{
    size_t p = static_cast<size_t>(Pos);
    // ".5" is a number but a lone "." is not; the second closing NUL keeps the look at p + 1
    // inside the text.
    if (!IsDigit(Text[p]) && !(Text[p] == '.' && IsDigit(Text[p + 1]))) return false;
    size_t start = p;
    long double v = 0;
    while (IsDigit(Text[p])) v = v * 10 + (Text[p++] - '0');
    if (Text[p] == '.') {
        ++p;
        long double f = 0.1;
        while (IsDigit(Text[p])) {
            v = v + f * (Text[p++] - '0');
            f = f * static_cast<long double>(0.1);
        }
    }
    if (Text[p] == 'E' || Text[p] == 'e') {
        ++p;
        bool negative = false;
        if (Text[p] == '+') ++p;
        if (Text[p] == '-') {
            negative = true;
            ++p;
        }
        long e = 0;
        while (IsDigit(Text[p])) {
            // The exponent stops growing once it reaches 100000, so a long run of digits cannot
            // overflow e. By then the power is already infinite, or zero when negative.
            if (e < 100000) e = e * 10 + (Text[p] - '0');
            ++p;
        }
        v = v * std::pow(10.0L, static_cast<long double>(negative ? -e : e));
    }
    VqToken t;
    t.Kind = TK_NUMBER;
    t.Value = v;
    t.Text = Text.substr(start, p - start);
    Tokens.push_back(t);
    Pos = static_cast<int>(p);
    return true;
}

bool VqAnalyzeToken::ScanOperator()
{
    size_t p = static_cast<size_t>(Pos);
    // The search ends at the comma, so the names of the dummy and unary operators can never match
    // input text.
    for (int kind = TK_LEFT_BRACKET; kind <= TK_COMMA; ++kind) {
        const std::string& name = KindNames[static_cast<size_t>(kind)];
        if (Text.compare(p, name.size(), name) != 0) continue;
        VqToken t;
        t.Kind = kind;
        t.Text = name;
        if (kind == TK_PLUS || kind == TK_MINUS) {
            // A sign is binary only after a number, a parameter or a closing bracket. Blanks leave
            // no token, so "2 -3" subtracts, whereas the minus in "2*-3" or after a comma is
            // unary.
            int before = Tokens.empty() ? TK_NONE : Tokens.back().Kind;
            if (before != TK_NUMBER && before != TK_PARAMETER && before != TK_RIGHT_BRACKET) {
                t.Kind = kind == TK_PLUS ? TK_UNARY_PLUS : TK_UNARY_MINUS;
                t.Text = KindNames[static_cast<size_t>(t.Kind)];
            }
        }
        Tokens.push_back(t);
        Pos = static_cast<int>(p + name.size());
        return true;
    }
    return false;
}

bool VqAnalyzeToken::ScanBlanks()
{
    size_t p = static_cast<size_t>(Pos);
    if (Text[p] != ' ' && Text[p] != '\t') return false;
    while (Text[p] == ' ' || Text[p] == '\t') ++p;
    Pos = static_cast<int>(p);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Functions

void VqParserFunc0::SetParam(int, long double)
{
    throw std::logic_error("error: Parameter is too many.");
}

void VqParserFunc1::SetParam(int index, long double value)
{
    if (index != 0) throw std::logic_error("error: Parameter is too many.");
    x = value;
}

// Arguments are stored by position, whatever the usage text calls them: atan2(1,2) puts 1 in x,
// and std::atan2(x, y) takes it as the ordinate.
void VqParserFunc2::SetParam(int index, long double value)
{
    if (index == 0) x = value;
    else if (index == 1) y = value;
    else throw std::logic_error("error: Parameter is too many.");
}

// The last argument is a whole function body with its semicolons, so it may hold an if and a
// throw. A comma outside parentheses would split it into two macro arguments.
#define VQ_DEFINE_FUNCTION(Class, name, usage, expression)  \
    std::string Class::GetName() { return name; }             \
    std::string Class::GetUsage() { return usage; }           \
    long double Class::Calculate() { expression }

// Arguments outside the domain are handled per function: acos and asin return 0, ln and log10
// throw, and sqrt passes a negative value on and yields NaN.
VQ_DEFINE_FUNCTION(VqParserFABS, "fabs", "fabs(x): absolute value", return std::fabs(x);)
VQ_DEFINE_FUNCTION(VqParserRAND, "rand", "rand(): random value", return VqRand();)
VQ_DEFINE_FUNCTION(VqParserSQRT, "sqrt", "sqrt(x): square root", return std::sqrt(x);)
VQ_DEFINE_FUNCTION(VqParserMAX, "max", "max(x,y):return maximum value in x and y",
                   return y > x ? y : x;)
VQ_DEFINE_FUNCTION(VqParserMIN, "min", "min(x,y): return minimum value in x and y",
                   return y < x ? y : x;)
VQ_DEFINE_FUNCTION(VqParserSIN, "sin", "sin(x_rad)", return std::sin(x);)
VQ_DEFINE_FUNCTION(VqParserCOS, "cos", "cos(x_rad)", return std::cos(x);)
VQ_DEFINE_FUNCTION(VqParserTAN, "tan", "tan(x_rad)", return std::tan(x);)
VQ_DEFINE_FUNCTION(VqParserPI, "pi", "pi():return PI", return kPi;)
VQ_DEFINE_FUNCTION(VqParserEXP, "exp", "exp(x)", return std::exp(x);)
VQ_DEFINE_FUNCTION(VqParserLN, "ln", "ln(x): x>0",
                   if (x > 0) return std::log(x);
                   throw std::logic_error("ln(x): bad parameter x<=0");)
VQ_DEFINE_FUNCTION(VqParserLOG10, "log10", "log10(x): x>0",
                   if (x > 0) return std::log10(x);
                   throw std::logic_error("log10(x): bad parameter x<=0");)
VQ_DEFINE_FUNCTION(VqParserACOS, "acos", "acos(x): -1<=x<=1",
                   return x >= -1 && x <= 1 ? std::acos(x) : 0;)
VQ_DEFINE_FUNCTION(VqParserASIN, "asin", "asin(x): -1<=x<=1",
                   return x >= -1 && x <= 1 ? std::asin(x) : 0;)
VQ_DEFINE_FUNCTION(VqParserATAN, "atan", "atan(x)", return std::atan(x);)
VQ_DEFINE_FUNCTION(VqParserATAN2, "atan2", "atan2(y,x)", return std::atan2(x, y);)
VQ_DEFINE_FUNCTION(VqParserSINH, "sinh", "sinh(x)", return std::sinh(x);)
VQ_DEFINE_FUNCTION(VqParserCOSH, "cosh", "cosh(x)", return std::cosh(x);)
VQ_DEFINE_FUNCTION(VqParserTANH, "tanh", "tanh(x)", return std::tanh(x);)
VQ_DEFINE_FUNCTION(VqParserRADIAN, "radian", "radian(x_degree)", return (x * kPi) * kInv180;)
VQ_DEFINE_FUNCTION(VqParserDEGREE, "degree", "degree(x_radian)", return (x * 180) * kInvPi;)
VQ_DEFINE_FUNCTION(VqParserSTEP, "step", "step(x): return 0(x<0), 1(x>=0)",
                   return x < 0 ? 0 : 1;)
VQ_DEFINE_FUNCTION(VqParserHYPOT, "hypot", "hypot(x,y): return sqrt(x*x+y*y)",
                   return std::hypot(x, y);)
VQ_DEFINE_FUNCTION(VqParserASINH, "asinh", "asinh(x)", return std::asinh(x);)
VQ_DEFINE_FUNCTION(VqParserACOSH, "acosh", "acosh(x)", return std::acosh(x);)
VQ_DEFINE_FUNCTION(VqParserATANH, "atanh", "atanh(x): -1<x<1",
                   if (x < -1 || x > 1) throw std::logic_error("atanh: over range");
                   return std::atanh(x);)

#undef VQ_DEFINE_FUNCTION

// ---------------------------------------------------------------------------------------------
// Parser

VqParser::VqParser() : Tokenizer(new VqAnalyzeToken), Params(26, 0.0L)
{
    // The generator is shared, so building a parser restarts the sequence for every user of
    // VqRand.
    VqSRand(static_cast<unsigned>(std::time(nullptr)));
    VqParserFuncBase* all[] = {
        new VqParserFABS,  new VqParserRAND,  new VqParserSQRT,   new VqParserMAX,
        new VqParserMIN,   new VqParserSIN,   new VqParserCOS,    new VqParserTAN,
        new VqParserPI,    new VqParserEXP,   new VqParserLN,     new VqParserLOG10,
        new VqParserACOS,  new VqParserASIN,  new VqParserATAN,   new VqParserATAN2,
        new VqParserSINH,  new VqParserCOSH,  new VqParserTANH,   new VqParserRADIAN,
        new VqParserDEGREE, new VqParserSTEP, new VqParserHYPOT,  new VqParserASINH,
        new VqParserACOSH, new VqParserATANH,
    };
    // Names must be unique: a second object of the same name would replace the first in the map,
    // and the destructor would then miss the first.
    for (VqParserFuncBase* f : all) Functions[f->GetName()] = f;
}

VqParser::~VqParser()
{
    delete Tokenizer;
    for (auto& entry : Functions) delete entry.second;
}

long double VqParser::Calculate(std::string expression)
{
    Tokenizer->Analyze(std::move(expression));
    Pos = 0;
    Depth = 0;
    return Evaluate();
}

// For 1+2*3 the stacks hold 1, 2, 3 and +, * when the end arrives; its order 0 applies * to give
// 6, then + to give 7, and the dummy at the bottom ends the loop.
long double VqParser::Evaluate()
{
    // The 0 at the bottom is the result of an empty expression. The dummy has left order 0 and is
    // never popped, so ops.back() always exists.
    std::vector<long double> values{0.0L};
    std::vector<VqToken> ops{DummyToken()};
    for (;;) {
        const VqToken t = Tokenizer->GetToken(Pos++);
        const int r = OP_RIGHT_ORDER(t.Kind);
        if (t.Kind == TK_FUNCTION) {
            // CallFunction reads the name itself, so the token is given back first.
            --Pos;
            values.push_back(CallFunction());
            continue;
        }
        if (t.Kind == TK_NUMBER) {
            values.push_back(t.Value);
            continue;
        }
        if (t.Kind == TK_PARAMETER) {
            // Only the first letter counts, so "alpha" reads the same value as "a"; capitals and
            // '_' give a negative index and are refused.
            int i = t.Text[0] - 'a';
            if (i < 0 || i > 25) throw std::logic_error("undefined parameter");
            values.push_back(Params[static_cast<size_t>(i)]);
            continue;
        }
        if (t.Kind == TK_UNARY_PLUS || t.Kind == TK_UNARY_MINUS) {
            // A prefix operator has no left operand to reduce, so unary operators nest (--2 is 2).
            ops.push_back(t);
            continue;
        }
        while (OP_LEFT_ORDER(ops.back().Kind) > r) {
            const VqToken op = ops.back();
            ops.pop_back();
            const size_t n = static_cast<size_t>(OP_OPERAND_COUNT(op.Kind));
            if (values.size() < n) {
                --Pos;
                throw std::logic_error("error:a parameter for the oeprand:" + op.Text);
            }
            if (n == 1) {
                if (op.Kind == TK_UNARY_MINUS) values.back() = -values.back();
                continue;
            }
            // The right operand was pushed last and comes off first; swapping the two would
            // reverse -, / and %.
            const long double right = values.back();
            values.pop_back();
            const long double left = values.back();
            values.pop_back();
            long double v = 0;
            switch (op.Kind) {
            case TK_MULTIPLY: v = left * right; break;
            case TK_DIVIDE:
                if (right == 0) throw std::logic_error("error: Divide by 0.");
                v = left / right;
                break;
            case TK_REMAINDER: {
                // The C remainder of the values truncated toward zero (sign of the left value),
                // computed without the 32-bit range so that no value can overflow.
                const long double a = std::trunc(left), b = std::trunc(right);
                // The test follows the truncation, so 5 % 0.5 is refused as well. For -7.9 % 3 the
                // operands become -7 and 3, and the result is -1.
                if (b == 0) throw std::logic_error("error: Divide by 0.");
                v = std::fmod(a, b);
                break;
            }
            case TK_PLUS: v = left + right; break;
            case TK_MINUS: v = left - right; break;
            default: break;
            }
            values.push_back(v);
        }
        const int top = ops.back().Kind;
        // After the loop the left order of the top is at most r. If it is lower, the token is
        // pushed; if equal, both are 0 and the token has met an opening bracket or the bottom of
        // the stack.
        if (OP_LEFT_ORDER(top) < r) {
            ops.push_back(t);
        } else if (top == TK_LEFT_BRACKET) {
            // The bracket pair vanishes and its value stays on top of the values, ready as an
            // operand.
            if (t.Kind == TK_RIGHT_BRACKET) {
                ops.pop_back();
            } else {
                --Pos;
                throw std::logic_error("error: right bracker ')' is required.");
            }
        } else if (top == TK_DUMMY) {
            // A comma or closing bracket that has no opening bracket in this call ends it here,
            // which is how a function argument ends.
            break;
        }
        if (t.Kind == TK_NONE) break;
    }
    --Pos;  // the token that ended the evaluation stays unread
    return values.back();
}

long double VqParser::CallFunction()
{
    // The guard exists before the limit is tested, so Depth is restored on every way out,
    // including the exceptions. Plain brackets use the operator stack instead of recursion and
    // need no such limit.
    struct DepthGuard {
        int& depth;
        ~DepthGuard() { --depth; }
    } guard{++Depth};
    if (Depth > VqParserMaxFunctionDepth)
        throw std::logic_error("error: functions are nested too deeply.");
    const VqToken name = Tokenizer->GetToken(Pos++);
    const std::string bad = "error: bad function parameter:" + name.Text;
    if (Tokenizer->GetToken(Pos++).Kind != TK_LEFT_BRACKET) throw std::logic_error(bad);
    auto it = Functions.find(name.Text);
    if (it == Functions.end()) throw std::logic_error("error:unknown function:" + name.Text);
    VqParserFuncBase* f = it->second;
    // All arguments are evaluated before any is handed over: an argument may call the
    // same function object, which would overwrite parameters already set.
    std::vector<long double> args;
    // In max(1,2) the first Evaluate stops at the comma, which is read here before the second;
    // that one stops at the closing bracket. With no parameters, as in rand(), the loop is
    // skipped.
    for (int i = 0; i < f->GetParamCount(); ++i) {
        if (i > 0 && Tokenizer->GetToken(Pos++).Kind != TK_COMMA)
            throw std::logic_error("error: More parameter is required.");
        args.push_back(Evaluate());
    }
    for (size_t i = 0; i < args.size(); ++i) f->SetParam(static_cast<int>(i), args[i]);
    const long double v = f->Calculate();
    // A surplus argument also ends here, since a comma then stands in place of the bracket. The
    // function has already been calculated, so its own error, such as that of ln(0), comes first.
    if (Tokenizer->GetToken(Pos++).Kind != TK_RIGHT_BRACKET) throw std::logic_error(bad);
    return v;
}
