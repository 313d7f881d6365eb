#pragma once
// Line discipline: every keystroke, paste, mouse report and terminal reply of a session passes
// through it on the way to the backend. It echoes the user's input locally and edits it locally
// (a line collected with backspace, word and line erase, redraw and quoting, sent at Enter) when
// the settings or the negotiation ask for it, and turns a few control keys into telnet specials.

#include "manager/telnet/core/TermCodePage.h"

struct BackendOps;
struct SessionConfig;
struct CharacterTables;
class TermSession;

enum {
    LD_KEY_SPECIAL = 256,           // + character: a special key
    LD_KEY_ENTER = 256 + 13,
    LD_KEY_BACKSPACE = 256 + 8,
    LD_KEY_DELETE = 256 + 127
};

// The terminal as the line discipline sees it: echo goes to it as if from the host, and it says
// whether the host asked for local echo (ANSI mode 12 reset) or editing (DEC mode 10 set).
class LdiscTerminal {
public:
    virtual void EchoFromLineDiscipline(const char* data, int length) = 0;
    virtual bool TerminalAsks(int option) = 0;      // LD_EDIT or LD_ECHO
    virtual bool Utf8Mode() = 0;

protected:
    ~LdiscTerminal() = default;
};

struct LineDiscipline {
    LdiscTerminal* term = nullptr;
    const BackendOps* backend = nullptr;
    void* backendHandle = nullptr;
    const SessionConfig* cfg = nullptr;
    TermSession* session = nullptr;
    const CharacterTables* tables = nullptr;        // line code page and reverse table
    const TermCodePages* sys = nullptr;
    int protocol = 1;                               // 0 raw, 1 telnet
    bool specialEol = true;                         // Enter under local editing sends the end-of-line special
    char* buf = nullptr;
    int buflen = 0;
    int bufsize = 0;
    bool quotenext = false;
};

// Registers the record with the backend (SetLineDiscipline).
void ldisc_create(LineDiscipline& ld, LdiscTerminal* term, const BackendOps* backend, void* handle,
                  const SessionConfig* cfg, TermSession* session);
void ldisc_free(LineDiscipline& ld);
// Keys and text as typed: length < 0 is a zero-terminated special-key string.
void ldisc_send(LineDiscipline& ld, const char* data, int length, bool interactive);
// Replies of the terminal: straight to the backend, never echoed or edited.
void ldisc_send_direct(LineDiscipline& ld, const char* data, int length);
// Text in a code page (a negative one passes the bytes as they are), or UTF-16 text.
void ldisc_send_codepage(LineDiscipline& ld, int codePage, const char* data, int length, bool interactive);
void ldisc_send_wide(LineDiscipline& ld, const termwchar* text, int count, bool interactive);

bool ldisc_echoing(const LineDiscipline& ld);
bool ldisc_editing(const LineDiscipline& ld);

// Thin object forms used by the session.
class CLineDiscipline {
public:
    LineDiscipline& Record() { return m_ld; }
    void Send(const char* data, int length, bool interactive) { ldisc_send(m_ld, data, length, interactive); }

private:
    LineDiscipline m_ld;
};

class CLineDisciplineUnicode {
public:
    explicit CLineDisciplineUnicode(LineDiscipline& ld) : m_ld(ld) {}
    void SendCodePage(int codePage, const char* data, int length, bool interactive)
    {
        ldisc_send_codepage(m_ld, codePage, data, length, interactive);
    }
    void SendWide(const termwchar* text, int count, bool interactive) { ldisc_send_wide(m_ld, text, count, interactive); }

private:
    LineDiscipline& m_ld;
};
