/*
 * Sets a window's spoken name through the COM accessibility property service, which is created and
 * released within one call.
 */
#include "ui/win32/AccessibleName.h"

#include <oleacc.h>

#include "platform/win32/WideText.h"

bool GiveAccessibleName(HWND control, std::string_view name)
{
    IAccPropServices* services = nullptr;
    if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                                reinterpret_cast<void**>(&services))))
        return false;
    const HRESULT given = services->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                                   PROPID_ACC_NAME, WideFromUtf8(name).c_str());
    // Released before the result is tested, so a refused name leaves no reference behind.
    services->Release();
    return SUCCEEDED(given);
}
