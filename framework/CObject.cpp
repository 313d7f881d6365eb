/*
 * Keeps the registry of run-time classes. Each AFX_CLASSINIT pushes one class onto a list headed
 * by g_firstClass during static initialisation. FromName walks that list by exact name.
 * CreateObject builds an instance through the class's factory and turns any exception into
 * nullptr. IsDerivedFrom follows m_pBaseClass links up to CObject.
 */
#include "framework/CObject.h"

#include <cstring>

namespace {
CRuntimeClass* g_firstClass = nullptr;   // zero before any static constructor runs
}

CRuntimeClass CObject::classCObject = {"CObject", sizeof(CObject), 0xFFFF, nullptr, nullptr, nullptr};
static AFX_CLASSINIT _init_CObject(&CObject::classCObject);

AFX_CLASSINIT::AFX_CLASSINIT(CRuntimeClass* newClass)
{
    // The newest class goes to the head, so when two records share a name FromName finds the one
    // registered last.
    newClass->m_pNextClass = g_firstClass;
    g_firstClass = newClass;
}

CRuntimeClass* CObject::GetRuntimeClass() const
{
    return &CObject::classCObject;
}

BOOL CObject::IsKindOf(const CRuntimeClass* classInfo) const
{
    return GetRuntimeClass()->IsDerivedFrom(classInfo);
}

CObject* CRuntimeClass::CreateObject()
{
    if (!m_pfnCreateObject)
        return nullptr;
    try {
        return m_pfnCreateObject();
    } catch (...) {
        return nullptr;
    }
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const
{
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass) {
        if (c == base)
            return TRUE;
    }
    return FALSE;
}

CRuntimeClass* PASCAL CRuntimeClass::FromName(LPCSTR className)
{
    if (!className)
        return nullptr;
    for (CRuntimeClass* c = g_firstClass; c; c = c->m_pNextClass) {
        if (std::strcmp(c->m_lpszClassName, className) == 0)
            return c;
    }
    return nullptr;
}

CObject* PASCAL CRuntimeClass::CreateObject(LPCSTR className)
{
    CRuntimeClass* c = FromName(className);
    return c ? c->CreateObject() : nullptr;
}
