/*
 * Folds one command-line argument at a time into the info: the first plain parameter becomes the
 * file name, and the flags it knows set the shell command or the embedding and automation modes.
 */
#include "framework/CCommandLineInfo.h"

void CCommandLineInfo::ParseParam(LPCSTR pszParam, BOOL bFlag, BOOL)
{
    CString param(pszParam);
    if (!bFlag) {
        // Later plain parameters never replace the first one.
        if (m_strFileName.IsEmpty())
            m_strFileName = param;
        // Only FileNew is changed, so FilePrint set by an earlier /p stays.
        if (m_nShellCommand == FileNew)
            m_nShellCommand = FileOpen;
        return;
    }
    // Flags are compared without regard to case; unknown flags change nothing.
    if (param.CompareNoCase("Embedding") == 0 || param.CompareNoCase("Automation") == 0) {
        m_bShowSplash = FALSE;
        if (param.CompareNoCase("Embedding") == 0)
            m_bRunEmbedded = TRUE;
        else
            m_bRunAutomated = TRUE;
        // Embedding or automation cancels the default new document but keeps a command chosen by
        // an earlier argument.
        if (m_nShellCommand == FileNew)
            m_nShellCommand = FileNothing;
    } else if (param.CompareNoCase("Unregister") == 0 || param.CompareNoCase("Unregserver") == 0) {
        m_nShellCommand = AppUnregister;
    } else if (param.CompareNoCase("Register") == 0 || param.CompareNoCase("Regserver") == 0) {
        m_nShellCommand = AppRegister;
    } else if (param.CompareNoCase("p") == 0) {
        m_nShellCommand = FilePrint;
    } else if (param.CompareNoCase("dde") == 0) {
        m_nShellCommand = FileDDE;
    }
}
