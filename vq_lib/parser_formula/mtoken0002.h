// Expression evaluator: numbers, ( ) * / % + - and the comma, unary plus and minus, the one-letter
// parameters a to z and 26 built-in functions. A tokenizer turns the text into tokens; an
// operator-precedence evaluation with a value stack and an operator stack computes the value and
// calls itself for function arguments. Errors are std::logic_error, except the lexical error,
// which is thrown as the C string "字句解析エラー。".
#pragma once

#include <map>
#include <string>
#include <vector>

enum VqTokenKind {
    TK_FUNCTION = 0,
    TK_NUMBER = 1,
    TK_PARAMETER = 2,
    TK_OPERATOR_BEGIN = 3,
    TK_LEFT_BRACKET = 4,
    TK_RIGHT_BRACKET = 5,
    TK_MULTIPLY = 6,
    TK_DIVIDE = 7,
    TK_REMAINDER = 8,
    TK_PLUS = 9,
    TK_MINUS = 10,
    TK_COMMA = 11,
    TK_DUMMY = 12,
    TK_UNARY_PLUS = 13,
    TK_UNARY_MINUS = 14,
    TK_OPERATOR_END = 15,
    TK_NONE = 16,
};

// Operator tables; 0 for a kind outside 4 to 14.
int OP_OPERAND_COUNT(int kind);
int OP_LEFT_ORDER(int kind);   // on the stack
int OP_RIGHT_ORDER(int kind);  // incoming

struct VqToken {
    int Kind = TK_NONE;
    long double Value = 0;
    std::string Text;
};

class VqAnalyzeToken {
public:
    VqAnalyzeToken();
    void Analyze(std::string text);
    const VqToken& GetToken(int index) const;  // the NONE token outside the list
    int GetTokenCount() const { return static_cast<int>(Tokens.size()); }
    const std::string& GetKindName(int kind) const { return KindNames.at(kind); }

private:
    bool ScanIdentifier();
    bool ScanNumber();
    bool ScanOperator();
    bool ScanBlanks();

    std::vector<VqToken> Tokens;
    std::string Text;
    int Pos = 0;
    std::vector<std::string> KindNames;
};

class VqParserFuncBase {
public:
    virtual ~VqParserFuncBase() = default;
    virtual std::string GetName() = 0;
    virtual std::string GetUsage() = 0;
    virtual int GetParamCount() = 0;
    virtual void SetParam(int index, long double value) = 0;
    virtual long double Calculate() = 0;
};

class VqParserFunc0 : public VqParserFuncBase {
public:
    int GetParamCount() override { return 0; }
    void SetParam(int index, long double value) override;
};

class VqParserFunc1 : public VqParserFuncBase {
public:
    int GetParamCount() override { return 1; }
    void SetParam(int index, long double value) override;

protected:
    long double x = 0;
};

class VqParserFunc2 : public VqParserFuncBase {
public:
    int GetParamCount() override { return 2; }
    void SetParam(int index, long double value) override;

protected:
    long double x = 0, y = 0;
};

#define VQ_PARSER_FUNCTION(Class, Base)                    \
    class Class : public Base {                            \
    public:                                                \
        std::string GetName() override;                    \
        std::string GetUsage() override;                   \
        long double Calculate() override;                  \
    };

VQ_PARSER_FUNCTION(VqParserFABS, VqParserFunc1)
VQ_PARSER_FUNCTION(VqParserRAND, VqParserFunc0)
VQ_PARSER_FUNCTION(VqParserSQRT, VqParserFunc1)
VQ_PARSER_FUNCTION(VqParserMAX, VqParserFunc2)
VQ_PARSER_FUNCTION(VqParserMIN, VqParserFunc2)
VQ_PARSER_FUNCTION(VqParserSIN, VqParserFunc1)
VQ_PARSER_FUNCTION(VqParserCOS, VqParserFunc1)
VQ_PARSER_FUNCTION(VqParserTAN, VqParserFunc1)
VQ_PARSER_FUNCTION(VqParserPI, VqParserFunc0)
VQ_PARSER_FUNCTION(VqParserEXP, VqParserFunc1)
VQ_PARSER_FUNCTION(VqParserLN, VqParserFunc1)
VQ_PARSER_FUNCTION(VqParserLOG10, VqParserFunc1)
VQ_PARSER_FUNCTION(VqParserACOS, VqParserFunc1)
VQ_PARSER_FUNCTION(VqParserASIN, VqParserFunc1)
VQ_PARSER_FUNCTION(VqParserATAN, VqParserFunc1)
VQ_PARSER_FUNCTION(VqParserATAN2, VqParserFunc2)
VQ_PARSER_FUNCTION(VqParserSINH, VqParserFunc1)
VQ_PARSER_FUNCTION(VqParserCOSH, VqParserFunc1)
VQ_PARSER_FUNCTION(VqParserTANH, VqParserFunc1)
VQ_PARSER_FUNCTION(VqParserRADIAN, VqParserFunc1)
VQ_PARSER_FUNCTION(VqParserDEGREE, VqParserFunc1)
VQ_PARSER_FUNCTION(VqParserSTEP, VqParserFunc1)
VQ_PARSER_FUNCTION(VqParserHYPOT, VqParserFunc2)
VQ_PARSER_FUNCTION(VqParserASINH, VqParserFunc1)
VQ_PARSER_FUNCTION(VqParserACOSH, VqParserFunc1)
VQ_PARSER_FUNCTION(VqParserATANH, VqParserFunc1)

#undef VQ_PARSER_FUNCTION

class VqParser {
public:
    VqParser();
    ~VqParser();
    VqParser(const VqParser&) = delete;
    VqParser& operator=(const VqParser&) = delete;

    long double Calculate(std::string expression);

    long double Evaluate();
    long double CallFunction();

private:
    VqAnalyzeToken* Tokenizer;
    int Pos = 0;
    std::map<std::string, VqParserFuncBase*> Functions;
    std::vector<long double> Params;
    int Depth = 0;  // function calls being evaluated, bounded so that no text can exhaust the stack
};

// The deepest nesting of function calls that Calculate evaluates; one more throws
// std::logic_error "error: functions are nested too deeply.".
constexpr int VqParserMaxFunctionDepth = 1000;

// The C library's generator with its 15-bit range: next = next * 1103515245 + 12345,
// rand = (next / 65536) % 32768; one state per library, seed 1 until VqSRand.
int VqRand();
void VqSRand(unsigned seed);
