#pragma once
// Cuts a text into the pieces that stand before each delimiter; text after the last delimiter is
// not a piece.

#include "framework/Framework.h"

class CStringTokenizer {
public:
    CStringTokenizer() = default;
    virtual ~CStringTokenizer() = default;

    // Keeps the positions: use a fresh tokenizer for each text.
    void Init(CString source, CString delimiter);
    BOOL HasMoreTokens();
    CString NextToken();

private:
    int m_nextDelimiter = 0;
    int m_position = 0;
    CString m_delimiter;
    CString m_source;
};
