/*
 * Registers the empty document class for dynamic creation by the template.
 */
#include "syslog/HollixSysLogDoc.h"

IMPLEMENT_DYNCREATE(CHollixSysLogDoc, CDocument)

BEGIN_MESSAGE_MAP(CHollixSysLogDoc, CDocument)
END_MESSAGE_MAP()
