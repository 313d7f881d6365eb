// Colouring a large log in the log display: 10,000 lines with two keywords, recoloured whole as a
// change of keywords or fonts does. A benchmark run by hand (see README), not a test.

#include "framework/Framework.h"
#include "manager/common/LogRichEditCtrl.h"
#include "tests/controls/ControlsTestRes.h"
#include "tests/controls/HostDialog.h"

#include <cstdio>
#include <string>

namespace {

// Also used as the divisor for the per-line time.
const int kLines = 10000;

std::string LogText()
{
    std::string text;
    char line[160];
    for (int i = 0; i < kLines; ++i) {
        // Every 7th line is an ERROR line and every 11th ends in WARN: across 0 to 9999 that is
        // 1429 ERROR lines and 910 WARN lines.
        std::snprintf(line, sizeof line, "Dec 12 10:%02d:%02d 10.0.0.%d port%d %s link state changed%s\r\n",
                      (i / 60) % 60, i % 60, i % 250, i % 16, i % 7 == 0 ? "ERROR" : "info",
                      i % 11 == 0 ? " WARN" : "");
        text += line;
    }
    return text;
}

void AddKeyword(CLogRichEditCtrl& log, const char* text, COLORREF colour)
{
    LogKeyword keyword;
    keyword.SetFont(10, colour, "Courier New");
    keyword.m_strKeyword = text;
    log.AddKeyword(&keyword);
}

} // namespace

int main()
{
    // Loads the rich edit library before the dialog creates its control, which would otherwise
    // fail.
    AfxInitRichEdit2();
    HostDialog dialog(IDD_LOG);
    CLogRichEditCtrl log;
    if (!dialog.Open() || !dialog.Attach(log, IDC_LOG)) {
        std::fprintf(stderr, "no window (is DISPLAY set?)\n");
        return 1;
    }
    // Raised from the rich edit default of 32,767 characters so that all of the text, about 60
    // characters a line, is accepted.
    log.LimitText(64 * 1024 * 1024);
    std::string text = LogText();
    ::SetWindowTextA(log.m_hWnd, text.c_str());
    // Keywords are added after the text is in place, so the timed RecolorAll call colours the
    // whole log at once.
    AddKeyword(log, "ERROR", RGB(255, 0, 0));
    AddKeyword(log, "WARN", RGB(0, 0, 255));

    LARGE_INTEGER frequency, start, end;
    ::QueryPerformanceFrequency(&frequency);
    ::QueryPerformanceCounter(&start);
    log.RecolorAll();
    ::QueryPerformanceCounter(&end);
    double seconds = static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
    // GetLineCount reports lines as the control counts them, which can include the empty line
    // after the final break; the per-line figure divides by kLines.
    std::printf("colouring %d lines: %.2f s (%.3f ms a line)\n", log.GetLineCount(), seconds,
                seconds * 1000.0 / kLines);
    dialog.DestroyWindow();
    return 0;
}
