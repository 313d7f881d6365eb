// Key translation: a key message becomes the bytes the host expects in the keyboard mode the
// settings and the terminal's modes ask for, a window action, or the layout's characters.
#include "manager/telnet/session/CTelnetWrap.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char kCtrlDigits[] = {0x00, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F, 0x7F};   // Ctrl+2 .. Ctrl+8
// A permutation applied to editing codes 1..6 under LinuxFunctionKeys 3. Reading it by index, Home
// (1) becomes 2, Insert (2) becomes 1, Delete (3) becomes 4, End (4) becomes 5, PgUp (5) becomes
// 3, and PgDn stays 6.
const int kVt400Order[7] = {0, 2, 1, 4, 5, 3, 6};
const char kVt52Edit[] = " HLMEIG";
const char kScoEdit[] = " HL.FIG";
// Forty-eight final characters: twelve per F1..F12 row, with rows for plain, Shift, Ctrl and
// Ctrl+Shift. Ctrl+Shift+F12 reaches index 11+12+24 = 47, the final '{'.
const char kScoFunction[] = "MNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz@[\\]^_`{";

// Bit 0x80 of a keyboard-state entry marks the key as held down; bit 0 is the toggle bit that
// NumLock and CapsLock use.
bool Down(const unsigned char* state, int vk) { return (state[vk] & 0x80) != 0; }

// Copies without a terminator and returns the new write position. The caller must leave room in
// out.
int Put(char* out, int at, const char* text)
{
    const int n = static_cast<int>(strlen(text));
    memcpy(out + at, text, static_cast<size_t>(n));
    return at + n;
}

// Formats one int into a 16-byte scratch buffer and appends it through Put, so a longer result is
// cut short by snprintf.
int PutFormat(char* out, int at, const char* format, int value)
{
    char buffer[16];
    snprintf(buffer, sizeof buffer, format, value);
    return Put(out, at, buffer);
}

// The keypad key a cursor or editing key stands for while the keypad acts as keypad.
int KeypadFor(int key)
{
    // Only cursor and editing keys have a keypad twin; any other key returns 0, which the caller
    // reads as "leave the key alone".
    switch (key) {
    case VK_INSERT: return VK_NUMPAD0;
    case VK_END: return VK_NUMPAD1;
    case VK_DOWN: return VK_NUMPAD2;
    case VK_NEXT: return VK_NUMPAD3;
    case VK_LEFT: return VK_NUMPAD4;
    case VK_CLEAR: return VK_NUMPAD5;
    case VK_RIGHT: return VK_NUMPAD6;
    case VK_HOME: return VK_NUMPAD7;
    case VK_UP: return VK_NUMPAD8;
    case VK_PRIOR: return VK_NUMPAD9;
    case VK_DELETE: return VK_DECIMAL;
    default: return 0;
    }
}

} // namespace

void CTelnetWrap::SetKeyboardCodePage(HKL layout)
{
    char text[21] = {};
    // The low word of the layout handle is used as the language id of the locale that is looked
    // up.
    const LCID locale = MAKELCID(LOWORD(reinterpret_cast<DWORD_PTR>(layout)), SORT_DEFAULT);
    // The length passed is one less than the zeroed buffer, so the last byte always stays a
    // terminator.
    if (GetLocaleInfoA(locale, LOCALE_IDEFAULTANSICODEPAGE, text, sizeof text - 1) > 0)
        m_keyboardCodePage = atoi(text);
    // If the lookup fails, an earlier positive value is kept. Only a non-positive value falls back
    // to the system ANSI code page.
    if (m_keyboardCodePage <= 0)
        m_keyboardCodePage = static_cast<int>(GetACP());
}

// Writes escape bytes into out and returns their count. It returns 0 when the key was consumed or
// sent itself, -1 when it produced nothing, and -2 after writing one byte and a NUL at out[n].
// Keyboard-state changes made here persist in keystate.
int CTelnetWrap::TranslateKey(UINT, WPARAM wParamKey, LPARAM lParam, unsigned char* keystate, char* out)
{
    TermState& term = *m_term->State();
    const SessionConfig& cfg = m_cfg;
    int key = static_cast<int>(wParamKey);
    // The high word of the key-message lParam packs these flags: 0x0100 extended key, 0x2000 Alt
    // held, 0x4000 already down (auto-repeat), 0x8000 key release.
    const unsigned high = HIWORD(lParam);
    const bool extended = (high & 0x0100) != 0;
    const bool altHeld = (high & 0x2000) != 0;
    const bool repeat = (high & 0x4000) != 0;
    const bool up = (high & 0x8000) != 0;
    // Keeps the 8-bit scan code, the extended bit and the release bit, which ToAsciiEx uses to
    // tell release from press.
    const UINT scan = high & 0x81FF;
    HKL layout = GetKeyboardLayout(0);

    // An extended Alt is the right-hand one. Copying its state into VK_RMENU lets the later
    // Down(VK_RMENU) checks treat it as AltGr.
    if (key == VK_MENU && extended)
        keystate[VK_RMENU] = keystate[VK_MENU];
    const bool appKeypadOn = term.appKeypad && !cfg.NoApplicationKeys;
    // NumLock without Shift becomes VK_EXECUTE so it can send the keypad 'P' sequence. Its toggle
    // bit is flipped in the buffer only on the first press, and SetKeyboardState writes the buffer
    // back.
    if (cfg.LinuxFunctionKeys == 3 || ((cfg.LinuxFunctionKeys == 0 || cfg.LinuxFunctionKeys == 1) && appKeypadOn)) {
        if (key == VK_NUMLOCK && !Down(keystate, VK_SHIFT)) {
            key = VK_EXECUTE;
            if (!repeat && !up)
                keystate[VK_NUMLOCK] ^= 1;
        }
        SetKeyboardState(keystate);
    }
    // Auto-repeat presses are dropped while the terminal has repeat turned off; releases still
    // pass.
    if (term.repeatOff && repeat && !up)
        return 0;

    bool leftAlt = altHeld && !Down(keystate, VK_RMENU);
    // Left Alt with Ctrl either loses its Alt (CtrlAltKeys) or is treated as AltGr. In the second
    // case the escape-sequence block below is skipped and the layout supplies the character.
    if (leftAlt && Down(keystate, VK_CONTROL)) {
        if (cfg.CtrlAltKeys) {
            keystate[VK_MENU] = 0;
        } else {
            keystate[VK_RMENU] = 0x80;
            leftAlt = false;
        }
    }

    // When idle, 256 is stored, a value outside 0..255 that no key code equals, so matching is
    // disabled unless Apps or (with ComposeKey) right Alt is the key.
    if (m_composeState == 0) {
        m_composeKey = 256;
        if ((key == VK_MENU && extended && cfg.ComposeKey) || key == VK_APPS)
            m_composeKey = key;
    }
    // Compose states: 1 after pressing the compose key, 2 after releasing it, 3 once the first
    // character is stored. Any other event on the key resets to 0, and at state 1 any key except
    // Ctrl also resets it.
    if (key == m_composeKey) {
        if (m_composeState == 0 && !up && !repeat)
            m_composeState = 1;
        else if (m_composeState == 1 && up)
            m_composeState = 2;
        else
            m_composeState = 0;
    } else if (m_composeState == 1 && key != VK_CONTROL) {
        m_composeState = 0;
    }
    // Left Alt abandons a compose already waiting for its characters.
    if (m_composeState > 1 && leftAlt)
        m_composeState = 0;

    // Bit 1 is Shift and bit 2 is Ctrl, so 3 means both are held.
    int shiftState = (Down(keystate, VK_SHIFT) ? 1 : 0) + (Down(keystate, VK_CONTROL) ? 2 : 0);
    // Only non-extended codes come from the numeric keypad, so the grey cursor block is never
    // remapped. With NumLock toggled on, the remapped key also counts as shifted.
    if ((leftAlt || (appKeypadOn && cfg.LinuxFunctionKeys != 2) || cfg.LinuxFunctionKeys == 3 || cfg.NetHackKeypad ||
         m_composeState != 0) &&
        !extended) {
        const int keypad = KeypadFor(key);
        if (keypad) {
            key = keypad;
            if (keystate[VK_NUMLOCK] & 1)
                shiftState |= 1;
        }
    }

    const bool vt52 = term.vt52;
    int n = 0;
    // Escape sequences and window actions apply only to presses without AltGr and outside compose.
    // Releases, AltGr and compose go straight to the layout translation.
    if (!up && !Down(keystate, VK_RMENU) && m_composeState == 0) {
        // The ESC prefix stays at out[0], so every sequence appended below for a left-Alt key
        // starts with it. Window actions return without using it.
        if (leftAlt)
            out[n++] = 0x1B;

        // Window actions.
        if (key == VK_PRIOR && shiftState == 1) {
            // Shift+PgUp/PgDn scroll by a page and Ctrl+PgUp/PgDn by a line; none of them reaches
            // the host.
            SendMessageA(m_hWnd, WM_VSCROLL, SB_PAGEUP, 0);
            return 0;
        }
        if (key == VK_PRIOR && shiftState == 2) {
            SendMessageA(m_hWnd, WM_VSCROLL, SB_LINEUP, 0);
            return 0;
        }
        if (key == VK_NEXT && shiftState == 1) {
            SendMessageA(m_hWnd, WM_VSCROLL, SB_PAGEDOWN, 0);
            return 0;
        }
        if (key == VK_NEXT && shiftState == 2) {
            SendMessageA(m_hWnd, WM_VSCROLL, SB_LINEDOWN, 0);
            return 0;
        }
        if (key == VK_INSERT && shiftState == 1) {
            m_term->Paste();
            return 0;
        }
        if (leftAlt && key == VK_F4 && cfg.AltF4)
            return -1;
        if (leftAlt && key == VK_SPACE && cfg.AltSpace) {
            SendMessageA(m_hWnd, WM_SYSCOMMAND, SC_KEYMENU, 0);
            return -1;
        }
        if (leftAlt && key == VK_RETURN && cfg.FullScreenOnAltEnter && cfg.LockSize != 1) {
            if (!repeat)
                ToggleFullScreen();
            return -1;
        }
        if (key == VK_PAUSE && shiftState == 2) {
            term.appKeypad = !term.appKeypad;
            return 0;
        }

        // NetHack keypad.
        if (cfg.NetHackKeypad && !leftAlt && key >= VK_NUMPAD1 && key <= VK_NUMPAD9) {
            // Keypad digits 1..9 index this string in order. For example, NUMPAD8 gives index 7,
            // which is 'k', or 'K' with Shift or Ctrl; NUMPAD5 stays '.' whatever modifiers are
            // held.
            char c = "bjnh.lyku"[key - VK_NUMPAD1];
            if (shiftState > 0 && c != '.')
                c = static_cast<char>(c - 'a' + 'A');
            out[n++] = c;
            return n;
        }

        // Application keypad.
        if (!leftAlt) {
            // A nonzero letter means ESC O letter, or the vt52 form. The four PF keys are tried
            // first so they win over the keypad table below.
            int letter = 0;
            if (cfg.LinuxFunctionKeys == 3 ||
                ((cfg.LinuxFunctionKeys == 0 || cfg.LinuxFunctionKeys == 1) && appKeypadOn)) {
                switch (key) {
                case VK_EXECUTE: letter = 'P'; break;
                case VK_DIVIDE: letter = 'Q'; break;
                case VK_MULTIPLY: letter = 'R'; break;
                case VK_SUBTRACT: letter = 'S'; break;
                default: break;
                }
            }
            if (!letter && appKeypadOn) {
                // Digits map from 'p' upward; for example, NUMPAD3 gives 's', sent as ESC O s.
                if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9)
                    letter = 'p' + key - VK_NUMPAD0;
                else if (key == VK_DECIMAL)
                    letter = 'n';
                else if (key == VK_ADD)
                    letter = cfg.LinuxFunctionKeys == 2 ? (shiftState ? 'l' : 'k') : (shiftState ? 'm' : 'l');
                else if (cfg.LinuxFunctionKeys == 2 && key == VK_DIVIDE)
                    letter = 'o';
                else if (cfg.LinuxFunctionKeys == 2 && key == VK_MULTIPLY)
                    letter = 'j';
                else if (cfg.LinuxFunctionKeys == 2 && key == VK_SUBTRACT)
                    letter = 'm';
                else if (key == VK_RETURN && extended)
                    letter = 'M';
            }
            // Under vt52, letters 'P'..'S' are sent as ESC letter and every other letter as ESC ?
            // letter.
            if (letter) {
                if (vt52)
                    n = PutFormat(out, n, (letter >= 'P' && letter <= 'S') ? "\033%c" : "\033?%c", letter);
                else
                    n = PutFormat(out, n, "\033O%c", letter);
                return n;
            }
        }

        // Control keys.
        if (key == VK_BACK && (shiftState == 0 || shiftState == 1)) {
            // BackspaceIsDelete chooses the code and Shift inverts it. With the setting on, plain
            // Backspace sends 0x7F and Shift+Backspace sends 0x08.
            const bool del = (cfg.BackspaceIsDelete != 0) != (shiftState == 1);
            out[n++] = del ? 0x7F : 0x08;
            out[n] = 0;
            return -2;
        }
        if (key == VK_TAB && shiftState == 1)
            return Put(out, n, "\033[Z");
        if (key == VK_SPACE && shiftState == 2) {
            out[n++] = 0;
            return n;
        }
        if (key == VK_SPACE && shiftState == 3) {
            out[n++] = static_cast<char>(0xA0);
            return n;
        }
        if (key == VK_CANCEL && shiftState == 2) {
            out[n++] = 3;
            out[n] = 0;
            return -2;
        }
        if (key == VK_PAUSE) {
            out[n++] = 26;
            out[n] = 0;
            return -2;
        }
        // The digit indexes kCtrlDigits from '2'. For example, Ctrl+5 reads entry 3.
        if (shiftState == 2 && key >= '2' && key <= '8') {
            out[n++] = kCtrlDigits[key - '2'];
            return n;
        }
        if (shiftState == 2 && (key == VK_OEM_MINUS || key == VK_OEM_2)) {
            out[n++] = 0x1F;
            return n;
        }
        if (shiftState == 2 && key == VK_OEM_8) {
            out[n++] = 0x1C;
            return n;
        }
        if (shiftState == 3 && key == VK_OEM_7) {
            out[n++] = 0x1E;
            return n;
        }
        if (shiftState == 0 && key == VK_RETURN && term.newlineMode) {
            out[n++] = '\r';
            out[n++] = '\n';
            return n;
        }

        // Function and editing keys.
        int code = 0;
        // These read Shift and Ctrl directly, unlike shiftState, which may also carry the
        // NumLock-added Shift bit.
        const bool shift = Down(keystate, VK_SHIFT);
        const bool ctrl = Down(keystate, VK_CONTROL);
        static const int kF1to10[10] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21};
        static const int kShifted[10] = {23, 24, 25, 26, 28, 29, 31, 32, 33, 34};
        // F1..F10 give 11..21 and skip 16, or the shifted row when Shift is held. F11..F20 reuse
        // the shifted row, so F11 and Shift+F1 both give 23.
        if (key >= VK_F1 && key <= VK_F10)
            code = shift ? kShifted[key - VK_F1] : kF1to10[key - VK_F1];
        else if (key >= VK_F11 && key <= VK_F20)
            code = kShifted[key - VK_F11];
        // With Ctrl held, editing keys get no code and fall through to the later checks.
        if ((shiftState & 2) == 0) {
            switch (key) {
            case VK_HOME: code = 1; break;
            case VK_INSERT: code = 2; break;
            case VK_DELETE: code = 3; break;
            case VK_END: code = 4; break;
            case VK_PRIOR: code = 5; break;
            case VK_NEXT: code = 6; break;
            default: break;
            }
        }
        // Remapping happens before every later branch, so all of them see the permuted code.
        if (cfg.LinuxFunctionKeys == 3 && code >= 1 && code <= 6)
            code = kVt400Order[code];
        if (vt52 && code >= 1 && code <= 6) {
            n = PutFormat(out, n, "\033%c", kVt52Edit[code]);
            return n;
        }
        if (cfg.LinuxFunctionKeys == 5 && code >= 11 && code <= 34) {
            // Keys past F12 use index 0. For example, Shift+F3 is 2+12 = 14, which is 'a', giving
            // ESC [ a.
            int index = key >= VK_F1 && key <= VK_F12 ? key - VK_F1 : 0;
            if (shift)
                index += 12;
            if (ctrl)
                index += 24;
            return PutFormat(out, n, "\033[%c", kScoFunction[index]);
        }
        if (cfg.LinuxFunctionKeys == 5 && code >= 1 && code <= 6) {
            // Delete under this mode sends a single 0x7F, so the '.' entry of kScoEdit is never
            // used.
            if (code == 3) {
                out[n++] = 0x7F;
                return n;
            }
            return PutFormat(out, n, "\033[%c", kScoEdit[code]);
        }
        if ((vt52 || cfg.LinuxFunctionKeys == 4) && code >= 11 && code <= 24) {
            // The offset closes the gaps left by the unused codes 16 and 22. F5 (15) gives 'T', F6
            // (17) gives 17+'P'-12 = 'U', and code 23 gives 'Z'.
            int offset = 0;
            if (code > 15)
                offset++;
            if (code > 21)
                offset++;
            return PutFormat(out, n, vt52 ? "\033%c" : "\033O%c", code + 'P' - 11 - offset);
        }
        // F1..F5 become ESC [ [ A through ESC [ [ E.
        if (cfg.LinuxFunctionKeys == 1 && code >= 11 && code <= 15)
            return PutFormat(out, n, "\033[[%c", code + 'A' - 11);
        if (cfg.LinuxFunctionKeys == 2 && code >= 11 && code <= 14)
            return PutFormat(out, n, vt52 ? "\033%c" : "\033O%c", code + 'P' - 11);
        if (cfg.RXVTHomeEnd && (code == 1 || code == 4))
            return Put(out, n, code == 1 ? "\033[H" : "\033Ow");
        // Any remaining code goes out as ESC [ code ~; for example, F5 sends ESC [ 15 ~ and PgDn
        // sends ESC [ 6 ~.
        if (code)
            return PutFormat(out, n, "\033[%d~", code);

        // Cursor keys.
        int cursor = 0;
        switch (key) {
        case VK_UP: cursor = 'A'; break;
        case VK_DOWN: cursor = 'B'; break;
        case VK_RIGHT: cursor = 'C'; break;
        case VK_LEFT: cursor = 'D'; break;
        case VK_CLEAR: cursor = 'G'; break;
        default: break;
        }
        if (cursor) {
            if (vt52)
                return PutFormat(out, n, "\033%c", cursor);
            // Ctrl flips between application and normal cursor sequences, whichever the terminal
            // mode selects.
            bool app = term.appCursor && !cfg.NoApplicationCursors;
            if (shiftState == 2)
                app = !app;
            return PutFormat(out, n, app ? "\033O%c" : "\033[%c", cursor);
        }
        if (key == VK_RETURN) {
            out[n++] = '\r';
            out[n] = 0;
            return -2;
        }
        // Left-Alt keypad digits build a decimal number, so Alt+6 then Alt+5 leaves 65. Any other
        // key in this block clears it, and the number is sent later on a key release that yields a
        // character.
        if (leftAlt && key >= VK_NUMPAD0 && key <= VK_NUMPAD9)
            m_altSum = m_altSum * 10 + key - VK_NUMPAD0;
        else
            m_altSum = 0;
    }

    // Characters from the layout.
    bool cyrillic = false;
    // CapsLock is cleared from the buffer so the layout returns the plain letter, which is then
    // converted through cyrillic_key unless left Alt is held.
    if (cfg.CapsLockCyr && keystate[VK_CAPITAL] != 0) {
        cyrillic = !leftAlt;
        keystate[VK_CAPITAL] = 0;
    }
    WORD chars[3] = {};
    // Returns how many characters the layout produced, and a value of zero or below when there are
    // none. At most two are handled below.
    int produced = ToAsciiEx(static_cast<UINT>(key), scan, keystate, chars, 0, layout);
    // With no character, a lone Alt reports 0 if AltOnly is unset and every other key reports -1.
    // m_layoutChars[0] is cleared unless left Alt is held.
    if (produced <= 0) {
        if (leftAlt) {
            if (m_layoutChars[0] && (term.utf8 || m_tables.lineCodePage == CP_TERM_UTF8 || m_doubleByteFont))
                m_layoutChars[0] = 10;
        } else {
            m_layoutChars[0] = 0;
        }
        if (key == VK_MENU)
            return cfg.AltOnly ? -1 : 0;
        return -1;
    }
    // The paste is dropped before any typed character is sent.
    m_term->DropPaste();
    // Wide mode decides whether an Alt+keypad number is sent as one wide unit or truncated to a
    // byte.
    const bool wideMode = term.utf8 || m_tables.lineCodePage == CP_TERM_UTF8 || m_doubleByteFont;
    for (int i = 0; i < produced && i < 2; ++i) {
        const unsigned char c = static_cast<unsigned char>(chars[i] & 0xFF);
        if (m_composeState == 2 && c >= 33 && c <= 127) {
            m_composeChar = c;
            m_composeState = 3;
            continue;
        }
        if (m_composeState == 3 && c >= 33 && c <= 127) {
            m_composeState = 0;
            // A pair with no composition beeps and returns at once, so a second produced character
            // is not sent.
            const int composed = compose_pair(m_composeChar, c);
            if (composed < 0) {
                MessageBeep(MB_ICONHAND);
                return 0;
            }
            const termwchar unit = static_cast<termwchar>(composed);
            NoteKey();
            if (m_ldiscLive)
                m_ldiscInput->SendWide(&unit, 1, true);
            continue;
        }
        m_composeState = 0;
        NoteKey();
        if (up) {
            // Only key releases deliver the Alt+keypad sum. For example, 321 goes out as wide unit
            // 321, or as byte 65 outside wide mode.
            if (m_altSum) {
                if (wideMode) {
                    const termwchar unit = static_cast<termwchar>(m_altSum);
                    if (m_ldiscLive)
                        m_ldiscInput->SendWide(&unit, 1, true);
                } else {
                    const char byte = static_cast<char>(m_altSum & 0xFF);
                    if (m_ldiscLive)
                        m_ldisc->Send(&byte, 1, true);
                }
                m_altSum = 0;
            } else if (m_ldiscLive) {
                const char byte = static_cast<char>(c);
                m_ldiscInput->SendCodePage(m_keyboardCodePage, &byte, 1, true);
            }
        } else if (cyrillic && c < 128) {
            // The optional ESC takes the first slot, so at most two units are sent.
            termwchar units[2];
            int count = 0;
            if (leftAlt)
                units[count++] = 0x1B;
            units[count++] = cyrillic_key(c);
            if (m_ldiscLive)
                m_ldiscInput->SendWide(units, count, true);
        } else {
            char bytes[2];
            int count = 0;
            if (leftAlt)
                bytes[count++] = 0x1B;
            bytes[count++] = static_cast<char>(c);
            if (m_ldiscLive)
                m_ldiscInput->SendCodePage(m_keyboardCodePage, bytes, count, true);
        }
        if (cfg.HideMousePtr)
            HidePointer();
    }
    // Every path that sends characters clears the first layout entry before returning 0.
    m_layoutChars[0] = 0;
    return 0;
}
