#include "syslog/SyslogLine.h"

namespace {

CString Trimmed(const CString& text)
{
    CString result = text;
    result.TrimLeft();
    result.TrimRight();
    return result;
}

// A control byte never is the second byte of a code page 949 character, so bytes tell.
void ReplaceControlBytes(CString& text)
{
    for (int i = 0; i < text.GetLength(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if ((c < 0x20 && c != '\t') || c == 0x7F)
            text.SetAt(i, HS_CONTROL_STAND_IN);
    }
}

} // namespace

BOOL ParseSyslogText(const CString& text, CString& source, CString& port, CString& message)
{
    CString line = Trimmed(text);
    if (line.IsEmpty())
        return FALSE;

    // The first colon decides, so one inside a time stamp ahead of the source spoils the head.
    int colon = line.Find(':');
    if (colon < 0)
        return FALSE;
    CString head = Trimmed(line.Left(colon));
    CString body = Trimmed(line.Mid(colon + 1));

    int open = head.Find('(');
    int close = head.Find(')');
    if (open < 0 || close < 0)
        return FALSE;
    source = close > open ? head.Mid(open + 1, close - open - 1) : CString();

    port.Empty();
    int bracket = body.Find('[');
    if (bracket < 0) {
        message = body;
        ReplaceControlBytes(message);
        return TRUE;
    }
    port = Trimmed(body.Left(bracket));
    int last = body.ReverseFind(']');
    if (last < 0)
        return FALSE;
    message = last > bracket ? body.Mid(bracket + 1, last - bracket - 1) : CString();
    // Devices end their lines with a carriage return written out as "^M".
    message.Replace("^M", "");
    ReplaceControlBytes(message);
    return TRUE;
}
