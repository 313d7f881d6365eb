#pragma once
// A GDI object (font, brush, pen, bitmap, region) owned by its wrapper: deleted with it unless
// detached. FromHandle wraps a handle owned elsewhere for the moment (until the thread idles).

#include "framework/CObject.h"

class CGdiObject : public CObject {
    DECLARE_DYNCREATE(CGdiObject)
public:
    CGdiObject() = default;
    ~CGdiObject() override { DeleteObject(); }
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    static CGdiObject* PASCAL FromHandle(HGDIOBJ hObject);
    BOOL Attach(HGDIOBJ hObject);
    HGDIOBJ Detach();
    BOOL DeleteObject();
    HGDIOBJ GetSafeHandle() const;
    operator HGDIOBJ() const { return GetSafeHandle(); }
    int GetObject(int nCount, LPVOID lpObject) const { return ::GetObjectA(m_hObject, nCount, lpObject); }
    UINT GetObjectType() const { return ::GetObjectType(m_hObject); }
    BOOL CreateStockObject(int nIndex) { return Attach(::GetStockObject(nIndex)); }
    BOOL UnrealizeObject() { return ::UnrealizeObject(m_hObject); }

    HGDIOBJ m_hObject = nullptr;

protected:
    // The temporary wrapper of type T for a handle owned elsewhere.
    template <class T>
    static T* TempFromHandle(HGDIOBJ hObject);
};

#include "framework/AfxThreadState.h"

template <class T>
T* CGdiObject::TempFromHandle(HGDIOBJ hObject)
{
    if (!hObject)
        return nullptr;
    return AfxTempObject<T>(
        AfxGetThreadState()->m_tempGdi, hObject,
        [](void* h) {
            T* temp = new T;
            temp->m_hObject = static_cast<HGDIOBJ>(h);
            return temp;
        },
        [](T* temp) {
            temp->m_hObject = nullptr;
            delete temp;
        });
}
