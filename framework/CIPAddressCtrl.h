/*
 * Wraps an IP address control window. Create makes a WC_IPADDRESSA window, and each member sends
 * one IPM_ message to m_hWnd through the private Send.
 */
#pragma once
// The common IP address control (four fields of 0 to 255).

#include "framework/CWnd.h"

class CIPAddressCtrl : public CWnd {
public:
    CIPAddressCtrl() = default;
    ~CIPAddressCtrl() override = default;

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
    {
        return CWnd::Create(WC_IPADDRESSA, nullptr, style, rect, parent, id);
    }
    BOOL IsBlank() const { return Send(IPM_ISBLANK, 0, 0) != 0; }
    void ClearAddress() { Send(IPM_CLEARADDRESS, 0, 0); }
    // The number of non-blank fields; the first field is the highest byte of the address.
    int GetAddress(DWORD& address) const
    {
        return static_cast<int>(Send(IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&address)));
    }
    int GetAddress(BYTE& f0, BYTE& f1, BYTE& f2, BYTE& f3) const
    {
        DWORD address = 0;
        int fields = GetAddress(address);
        f0 = FIRST_IPADDRESS(address);
        f1 = SECOND_IPADDRESS(address);
        f2 = THIRD_IPADDRESS(address);
        f3 = FOURTH_IPADDRESS(address);
        return fields;
    }
    void SetAddress(DWORD address) { Send(IPM_SETADDRESS, 0, static_cast<LPARAM>(address)); }
    void SetAddress(BYTE f0, BYTE f1, BYTE f2, BYTE f3) { SetAddress(MAKEIPADDRESS(f0, f1, f2, f3)); }
    void SetFieldFocus(WORD field) { Send(IPM_SETFOCUS, field, 0); }
    // MAKEIPRANGE packs lower into the low byte and upper into the high byte; field counts from 0
    // for the leftmost box.
    void SetFieldRange(int field, BYTE lower, BYTE upper) { Send(IPM_SETRANGE, field, MAKEIPRANGE(lower, upper)); }

private:
    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) const
    {
        return ::SendMessageA(m_hWnd, message, wParam, lParam);
    }
};
