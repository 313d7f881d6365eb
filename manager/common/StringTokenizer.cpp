/*
 * Walks m_source from m_position: HasMoreTokens stores the index of the next delimiter, and
 * NextToken relies on that index to return the text before it and step past it.
 */
#include "manager/common/StringTokenizer.h"

void CStringTokenizer::Init(CString source, CString delimiter)
{
    m_source = source;
    m_delimiter = delimiter;
}

BOOL CStringTokenizer::HasMoreTokens()
{
    if (m_delimiter.IsEmpty() || m_position < 0 || m_position > m_source.GetLength()) {
        m_nextDelimiter = -1;
        return FALSE;
    }
    m_nextDelimiter = m_source.Find(m_delimiter, m_position);
    return m_nextDelimiter >= 0 ? TRUE : FALSE;
}

CString CStringTokenizer::NextToken()
{
    if (m_nextDelimiter < m_position)
        return CString();
    CString piece = m_source.Mid(m_position, m_nextDelimiter - m_position);
    m_position = m_nextDelimiter + m_delimiter.GetLength();
    return piece;
}
