/*
 * Declares the run-time class record and the macros that give each class one. DECLARE_DYNAMIC adds
 * a static CRuntimeClass and a GetRuntimeClass override. IMPLEMENT_RUNTIMECLASS fills that record
 * with name, size, schema and factory, links it to the base's record and registers it through a
 * static AFX_CLASSINIT. DYNCREATE adds a factory that news the class; the SERIAL macros add
 * nothing beyond DYNCREATE and drop the schema.
 */
#pragma once
// Root of the framework's classes, with run-time class information for IsKindOf and for
// creating objects by class.

#include "framework/AfxDefs.h"

class CObject;

struct CRuntimeClass {
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;
    // Null for classes made with IMPLEMENT_DYNAMIC, and then CreateObject returns nullptr.
    CObject* (PASCAL* m_pfnCreateObject)();
    // Null only for CObject; IsDerivedFrom stops there.
    CRuntimeClass* m_pBaseClass;
    // Registry link, set by AFX_CLASSINIT; the macros start it at nullptr.
    CRuntimeClass* m_pNextClass;

    CObject* CreateObject();
    BOOL IsDerivedFrom(const CRuntimeClass* base) const;
    static CRuntimeClass* PASCAL FromName(LPCSTR className);
    static CObject* PASCAL CreateObject(LPCSTR className);
};

// Puts a class into the list that FromName searches, at static initialisation.
struct AFX_CLASSINIT {
    explicit AFX_CLASSINIT(CRuntimeClass* newClass);
};

// Pastes "class" before the name, e.g. RUNTIME_CLASS(CMenu) is &CMenu::classCMenu.
#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name) \
public: \
    static CRuntimeClass class##class_name; \
    CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
    DECLARE_DYNAMIC(class_name) \
    static CObject* PASCAL CreateObject();

#define DECLARE_SERIAL(class_name) DECLARE_DYNCREATE(class_name)

#define IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew) \
    CRuntimeClass class_name::class##class_name = { \
        #class_name, sizeof(class class_name), wSchema, pfnNew, RUNTIME_CLASS(base_class_name), nullptr}; \
    static AFX_CLASSINIT _init_##class_name(RUNTIME_CLASS(class_name)); \
    CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name) \
    CObject* PASCAL class_name::CreateObject() { return new class_name; } \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema) \
    IMPLEMENT_DYNCREATE(class_name, base_class_name)

// Does no check: the caller must know that object is a class_name.
#define STATIC_DOWNCAST(class_name, object) (static_cast<class_name*>(object))
// Evaluates object up to three times, so pass an expression without side effects.
#define DYNAMIC_DOWNCAST(class_name, object) \
    ((object) != nullptr && (object)->IsKindOf(RUNTIME_CLASS(class_name)) \
         ? static_cast<class_name*>(object) : nullptr)

class CObject {
public:
    static CRuntimeClass classCObject;
    virtual CRuntimeClass* GetRuntimeClass() const;
    virtual ~CObject() = default;

    BOOL IsKindOf(const CRuntimeClass* classInfo) const;
    virtual void AssertValid() const {}

protected:
    // Protected, so a CObject exists only as the base of another class.
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};
