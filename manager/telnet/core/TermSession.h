#pragma once
// What the terminal core, its line discipline and its session log ask of their session window.
// The session object implements it on the session's thread; tests put a recording front end here.
// Every operation has a harmless default so that a front end implements only what it serves.

class TermSession {
public:
    virtual ~TermSession() = default;

    // Bell (the Beep setting's mode) and the remote palette (index 0-20 as the host gives it).
    virtual void Beep(int mode) { (void)mode; }
    virtual void SetPaletteEntry(int index, int red, int green, int blue) { (void)index; (void)red; (void)green; (void)blue; }
    virtual void ResetPalette() {}

    // Titles: the host sets them, and asks for them back.
    virtual void SetWindowTitle(const char* text) { (void)text; }
    virtual void SetIconTitle(const char* text) { (void)text; }
    virtual const char* GetTitleText(bool icon) { (void)icon; return ""; }

    // Window requests and queries of the host.
    virtual void SetIconic(bool iconic) { (void)iconic; }
    virtual bool IsIconic() { return false; }
    virtual void SetZoomed(bool zoomed) { (void)zoomed; }
    virtual void SetZOrder(bool top) { (void)top; }
    virtual void Refresh() {}
    virtual void MoveWindow(int x, int y) { (void)x; (void)y; }
    virtual void GetWindowPosition(int* x, int* y) { *x = 0; *y = 0; }
    virtual void GetWindowPixels(int* width, int* height) { *width = 0; *height = 0; }
    // The host or the terminal asks for another size; the session may grant it by resizing.
    virtual void RequestResize(int columns, int rows) { (void)columns; (void)rows; }
    // The terminal's size changed (so the window fits itself).
    virtual void SizeChanged(int rows, int columns) { (void)rows; (void)columns; }
    virtual void SetScrollBar(int total, int start, int page) { (void)total; (void)start; (void)page; }

    // Clipboard text as UTF-16 units; count includes the closing 0.
    virtual void WriteClipboard(const unsigned short* text, int count, bool mustDeselect)
    {
        (void)text; (void)count; (void)mustDeselect;
    }
    // The clipboard's text (held until ReleaseClipboardText); false when there is none.
    virtual bool GetClipboardText(const unsigned short** text, int* count) { (void)text; (void)count; return false; }
    virtual void ReleaseClipboardText() {}
    virtual void RequestPaste() {}
    virtual void SetRawMouse(bool on) { (void)on; }

    // One line of the session's event log.
    virtual void EventLog(const char* line) { (void)line; }

    // Raw print job of the printer pass-through; null when none could be started.
    virtual void* PrintJobStart(const char* printer) { (void)printer; return nullptr; }
    virtual void PrintJobWrite(void* job, const void* data, int length) { (void)job; (void)data; (void)length; }
    virtual void PrintJobEnd(void* job) { (void)job; }

    // Drawing, inside one update: a context (null while there is no window), runs of cells of one
    // attribute word with the row's line mode, the cursor, and the cells a glyph takes.
    virtual void* GetDrawingContext() { return nullptr; }
    virtual void ReleaseDrawingContext(void* dc) { (void)dc; }
    virtual void DrawRun(void* dc, int x, int y, const char* bytes, int count, unsigned attr, unsigned lattr)
    {
        (void)dc; (void)x; (void)y; (void)bytes; (void)count; (void)attr; (void)lattr;
    }
    virtual void DrawCursor(void* dc, int x, int y, const char* bytes, int count, unsigned attr, unsigned lattr)
    {
        (void)dc; (void)x; (void)y; (void)bytes; (void)count; (void)attr; (void)lattr;
    }
    virtual int CharWidth(void* dc, unsigned ch) { (void)dc; (void)ch; return 1; }
    // Moves the drawn rows top..bottom up by lines (down when negative), as one blit; false when
    // the window cannot, and the rows are then drawn afresh.
    virtual bool ScrollRows(void* dc, int top, int bottom, int lines)
    {
        (void)dc; (void)top; (void)bottom; (void)lines; return false;
    }
    virtual void SetCaretCell(int x, int y) { (void)x; (void)y; }

    // Notices of the line discipline: a key was pressed; the echo and edit states.
    virtual void KeyPressed() {}
    virtual void EchoEditChanged(bool echo, bool edit) { (void)echo; (void)edit; }
};
