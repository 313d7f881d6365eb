/*
 * A document with no data; a new document runs only the base class's setup.
 */
#include "manager/shell/HollixManagerDoc.h"

IMPLEMENT_DYNCREATE(CHollixManagerDoc, CDocument)

BOOL CHollixManagerDoc::OnNewDocument()
{
    return CDocument::OnNewDocument();
}
