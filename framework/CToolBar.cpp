/*
 * Builds a common-control tool bar from a type-241 resource. LoadToolBar adds the bitmap strip and
 * one button for each entry, and it keeps each entry's command in m_commands, indexed the same as
 * the buttons. OnUpdateCmdUI walks m_commands and lets each command's handler enable or check its
 * button through CToolCmdUI. When CBRS_FLYBY is set, hot-item notifications put the button's
 * prompt, or the idle message, on the parent frame's status line.
 */
#include "framework/CToolBar.h"

#include "framework/CCmdUI.h"
#include "framework/CDC.h"

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

BEGIN_MESSAGE_MAP(CToolBar, CControlBar)
    ON_WM_ERASEBKGND()
    ON_NOTIFY_REFLECT(TBN_HOTITEMCHANGE, &CToolBar::OnHotItemChange)
END_MESSAGE_MAP()

namespace {

// A command's state shown on its tool-bar button.
class CToolCmdUI : public CCmdUI {
public:
    void Enable(BOOL on) override
    {
        m_bEnableChanged = TRUE;
        // The enable flag goes in the low word of the LPARAM, as TB_ENABLEBUTTON expects.
        m_pOther->SendMessage(TB_ENABLEBUTTON, m_nID, MAKELONG(on ? TRUE : FALSE, 0));
    }
    void SetCheck(int check) override { m_pOther->SendMessage(TB_CHECKBUTTON, m_nID, MAKELONG(check != 0, 0)); }
    // Tool-bar buttons show no text, so a text update is ignored.
    void SetText(LPCSTR) override {}
};

} // namespace

BOOL CToolBar::Create(CWnd* parent, DWORD style, UINT id)
{
    return CreateEx(parent, 0, style, CRect(0, 0, 0, 0), id);
}

BOOL CToolBar::CreateEx(CWnd* parent, DWORD ctrlStyle, DWORD style, CRect, UINT id)
{
    if (parent == nullptr)
        return FALSE;
    // Only the CBRS_ bits are kept as bar style. A bar with no alignment given is set to top.
    m_dwStyle = style & CBRS_ALL;
    if ((m_dwStyle & CBRS_ALIGN_ANY) == 0)
        m_dwStyle |= CBRS_ALIGN_TOP;
    // CCS_NOPARENTALIGN and CCS_NORESIZE stop the common control from moving and sizing itself
    // against its parent.
    DWORD windowStyle = WindowStyle(style) | ctrlStyle | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER;
    if (style & CBRS_TOOLTIPS)
        windowStyle |= TBSTYLE_TOOLTIPS;
    if (!CWnd::CreateEx(0, TOOLBARCLASSNAMEA, nullptr, windowStyle, 0, 0, 0, 0, parent->m_hWnd,
                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id))))
        return FALSE;
    // The control has to be told the TBBUTTON size before any buttons are added to it.
    SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    return TRUE;
}

BOOL CToolBar::LoadToolBar(UINT resourceId)
{
    HINSTANCE module = AfxGetResourceHandle();
    HRSRC resource = ::FindResourceA(module, MAKEINTRESOURCEA(resourceId), MAKEINTRESOURCEA(241));
    HGLOBAL loaded = resource != nullptr ? ::LoadResource(module, resource) : nullptr;
    const WORD* data = loaded != nullptr ? static_cast<const WORD*>(::LockResource(loaded)) : nullptr;
    DWORD size = resource != nullptr ? ::SizeofResource(module, resource) : 0;
    // The header is four WORDs: version, which must be 1, then width, height and count. That is
    // why at least 8 bytes are needed.
    if (data == nullptr || size < 8 || data[0] != 1)
        return FALSE;
    int width = data[1], height = data[2], count = data[3];
    // Each command adds 2 bytes after the header; for example, 10 entries need 8 + 20 = 28 bytes.
    if (size < static_cast<DWORD>(8 + 2 * count))
        return FALSE;
    SendMessage(TB_SETBITMAPSIZE, 0, MAKELONG(width, height));
    TBADDBITMAP bitmap = {module, resourceId};
    int images = 0;
    // Separators have no image, so only the non-zero commands count toward the images taken from
    // the bitmap with the same id.
    for (int i = 0; i < count; ++i)
        if (data[4 + i] != 0)
            ++images;
    SendMessage(TB_ADDBITMAP, images, reinterpret_cast<LPARAM>(&bitmap));
    m_commands.clear();
    std::vector<TBBUTTON> buttons;
    int image = 0;
    for (int i = 0; i < count; ++i) {
        TBBUTTON button = {};
        button.idCommand = data[4 + i];
        if (button.idCommand == 0) {
            button.fsStyle = TBSTYLE_SEP;
        } else {
            // Buttons take images in order and skip separators, so the nth real button uses image
            // n-1.
            button.iBitmap = image++;
            button.fsState = TBSTATE_ENABLED;
            button.fsStyle = TBSTYLE_BUTTON;
        }
        buttons.push_back(button);
        // Separators are recorded too, as 0, so GetItemID(i) matches button i.
        m_commands.push_back(button.idCommand);
    }
    SendMessage(TB_ADDBUTTONSA, buttons.size(), reinterpret_cast<LPARAM>(buttons.data()));
    return TRUE;
}

int CToolBar::BarHeight()
{
    DWORD buttonSize = static_cast<DWORD>(SendMessage(TB_GETBUTTONSIZE, 0, 0));
    // The button height from the high word, plus 4 pixels of margin.
    return HIWORD(buttonSize) + 4;
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler)
{
    CToolCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(m_commands.size());
    for (size_t i = 0; i < m_commands.size(); ++i) {
        // Separators have no command to update.
        if (m_commands[i] == 0)
            continue;
        state.m_nIndex = static_cast<UINT>(i);
        state.m_nID = m_commands[i];
        state.DoUpdate(target, disableIfNoHandler);
    }
}

BOOL CToolBar::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    ::FillRect(pDC->GetSafeHdc(), &client, ::GetSysColorBrush(COLOR_BTNFACE));
    return TRUE;
}

void CToolBar::OnHotItemChange(NMHDR* header, LRESULT* result)
{
    *result = 0;   // the button under the mouse becomes hot as usual
    if ((m_dwStyle & CBRS_FLYBY) == 0)
        return;
    CWnd* owner = GetParent();
    CFrameWnd* frame = owner != nullptr ? dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(owner->m_hWnd)) : nullptr;
    if (frame == nullptr)
        return;
    const NMTBHOTITEM* hot = reinterpret_cast<const NMTBHOTITEM*>(header);
    // When the mouse leaves the bar, or moves over a spot with no command, the idle message comes
    // back.
    if ((hot->dwFlags & HICF_LEAVING) != 0 || hot->idNew == 0)
        frame->SetMessageText(AFX_IDS_IDLEMESSAGE);
    else
        frame->SetMessageText(static_cast<UINT>(hot->idNew));
}
