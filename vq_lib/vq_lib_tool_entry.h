// The entry object shared by the image tool libraries: one menu entry, one tool form. A library
// describes its form and texts in a VqToolEntryParams and holds one static VqToolDLLFuncImpl made
// from it; GetPexaDLLFunc00 hands the host that object.
#pragma once

#include "vq_lib/vq_lib_pexa.h"

#include "platform/vcl/Controls.h"

class TForm;

struct VqToolEntryParams {
    const char* Title;      // GetName kind 0
    const char* Category;   // GetName kind 1
    // The library's form pointer (null until the first Run), the making of the form with the
    // host's owner (which stores it in that pointer), its Execute, and its deletion (which
    // clears the pointer).
    TForm* (*Form)();
    void (*MakeForm)(TWinControl* owner);
    void (*ExecuteForm)(VqPexaHost* host);
    void (*DeleteForm)();
    // Centred on the screen once, when the form is made; later runs leave it where it is.
    bool CentreAtCreation;
    // The window events the tool takes (null: none).
    bool (*WantsEvent)(int kind);
    // Called only while the form exists (null: nothing).
    void (*HostNotify)(int a, int b);
    void (*WindowChanged)(int window, VqPexaHost* host);
};

// Form, MakeForm, ExecuteForm and DeleteForm for a form class F kept in the global pointer P.
template <class F, F*& P>
struct VqToolForm {
    static TForm* Form() { return P; }
    static void Make(TWinControl* owner) { P = new F(owner); }
    static void Execute(VqPexaHost* host) { P->Execute(host); }
    static void Delete()
    {
        delete P;
        P = nullptr;
    }
};

template <class F, F*& P>
constexpr VqToolEntryParams VqToolEntry(const char* title, const char* category, bool centreAtCreation)
{
    using Form = VqToolForm<F, P>;
    return {title, category, &Form::Form, &Form::Make, &Form::Execute, &Form::Delete,
            centreAtCreation, nullptr, nullptr, nullptr};
}

class VqToolDLLFuncImpl : public VqPexaDLLFunc00 {
public:
    constexpr explicit VqToolDLLFuncImpl(const VqToolEntryParams& params) : Params(params) {}

    void Init() override;
    // Deletes the form (and what it owns) when there is one.
    void Release() override;
    int GetCount() override;
    // The index does not matter; kinds other than 0 and 1 give "".
    const char* GetName(int index, int kind) override;
    // Makes the form on first use, owned by owner, then calls its Execute; never throws.
    void Run(int index, VqPexaHost* host, TWinControl* owner) override;
    int WantsEvent(int kind) override;
    void OnHostNotify(int a, int b) override;
    void OnWindowChanged(int window, VqPexaHost* host) override;

private:
    VqToolEntryParams Params;
};

// For the tools' Execute, inside a catch block: shows what was thrown in a warning box with an
// OK button: a std::logic_error's text, a thrown std::string, anything else as
// "Error: Calculation is not completed!".
void ShowToolException();

// A control of a tool form made in code: owned by owner, placed on parent at the given bounds.
template <class T>
T* MakeToolControl(TComponent* owner, TWinControl* parent, const char* name, int left, int top, int width,
                   int height)
{
    T* c = new T(owner);
    c->SetName(name);
    c->SetParent(parent);
    c->SetBounds(left, top, width, height);
    return c;
}
