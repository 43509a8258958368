/*
 * Answers the host's calls from the texts and functions in Params. Run makes the form when there
 * is none and reuses it until Release deletes it; both notifications are dropped while no form
 * exists.
 */
#include "vq_lib/vq_lib_tool_entry.h"

#include <stdexcept>
#include <string>

#include "vq_lib/vq_lib_builder.h"

void VqToolDLLFuncImpl::Init() {}

void VqToolDLLFuncImpl::Release()
{
    if (Params.Form()) Params.DeleteForm();
}

int VqToolDLLFuncImpl::GetCount()
{
    return 1;
}

const char* VqToolDLLFuncImpl::GetName(int, int kind)
{
    switch (kind) {
    case VqPexaNameTitle: return Params.Title;
    case VqPexaNameCategory: return Params.Category;
    default: return "";
    }
}

void VqToolDLLFuncImpl::Run(int, VqPexaHost* host, TWinControl* owner)
{
    // The forms show their own messages; whatever still escapes must not reach the host.
    try {
        if (!Params.Form()) {
            // With VqToolForm, a constructor that throws leaves the form pointer null, so the next
            // Run tries again.
            Params.MakeForm(owner);
            if (Params.CentreAtCreation) CenterForm(Params.Form());
        }
        Params.ExecuteForm(host);
    } catch (...) {
    }
}

int VqToolDLLFuncImpl::WantsEvent(int kind)
{
    return Params.WantsEvent && Params.WantsEvent(kind) ? 1 : 0;
}

void VqToolDLLFuncImpl::OnHostNotify(int a, int b)
{
    if (Params.HostNotify && Params.Form()) Params.HostNotify(a, b);
}

void VqToolDLLFuncImpl::OnWindowChanged(int window, VqPexaHost* host)
{
    if (Params.WindowChanged && Params.Form()) Params.WindowChanged(window, host);
}

void ShowToolException()
{
    try {
        // Rethrows the exception being handled to sort it by type; with none in flight this would
        // end the program. Exceptions outside std::logic_error, such as std::bad_alloc, get the
        // general text.
        throw;
    } catch (const std::logic_error& e) {
        ShowExceptionMessage(e);
    } catch (const std::string& s) {
        ShowExceptionMessage(std::logic_error(s));
    } catch (...) {
        ShowExceptionMessage(std::logic_error("Error: Calculation is not completed!"));
    }
}
