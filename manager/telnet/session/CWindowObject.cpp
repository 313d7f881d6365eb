#include "manager/telnet/session/CWindowObject.h"

#include <algorithm>
#include <vector>

namespace {

// The process-wide list of registered objects. Session threads look objects up for every message
// while other threads register and remove theirs, so every access takes the lock; it is never held
// while an object's WndProc runs, so a WndProc that sends to another thread's window cannot
// deadlock on it.
class Registry {
public:
    Registry() { InitializeCriticalSection(&m_lock); }
    ~Registry() { DeleteCriticalSection(&m_lock); }
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    void Add(CWindowObject* object)
    {
        Guard guard(m_lock);
        if (std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end())
            return;
        if (m_objects.size() == m_objects.capacity())
            m_objects.reserve(m_objects.capacity() + kGrowth);
        m_objects.push_back(object);
    }

    void Remove(CWindowObject* object)
    {
        Guard guard(m_lock);
        auto it = std::find(m_objects.begin(), m_objects.end(), object);
        if (it != m_objects.end())
            m_objects.erase(it);
    }

    CWindowObject* Find(HWND hWnd)
    {
        Guard guard(m_lock);
        for (CWindowObject* object : m_objects) {
            if (object->m_hWnd == hWnd)
                return object;
        }
        return nullptr;
    }

    int Count()
    {
        Guard guard(m_lock);
        return static_cast<int>(m_objects.size());
    }

private:
    static const std::size_t kGrowth = 10;

    class Guard {
    public:
        explicit Guard(CRITICAL_SECTION& cs) : m_cs(cs) { EnterCriticalSection(&m_cs); }
        ~Guard() { LeaveCriticalSection(&m_cs); }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        CRITICAL_SECTION& m_cs;
    };

    CRITICAL_SECTION m_lock;
    std::vector<CWindowObject*> m_objects;
};

Registry g_registry;
CWindowObject* volatile g_current = nullptr;
volatile LONG g_constructed = 0;

} // namespace

CWindowObject::CWindowObject() : m_hWnd(nullptr)
{
    InterlockedExchangePointer(reinterpret_cast<void* volatile*>(&g_current), this);
    InterlockedIncrement(&g_constructed);
}

CWindowObject::~CWindowObject()
{
    g_registry.Remove(this);
}

void CWindowObject::Register()
{
    g_registry.Add(this);
}

WNDPROC CWindowObject::GetStaticWndProc()
{
    return &CWindowObject::StaticWndProc;
}

LRESULT CALLBACK CWindowObject::StaticWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWindowObject* object = g_registry.Find(hWnd);
    if (!object)
        return DefWindowProcA(hWnd, message, wParam, lParam);
    try {
        return object->WndProc(message, wParam, lParam);
    } catch (...) {
        // An exception must not unwind through the system's dispatch code.
        return 0;
    }
}

CWindowObject* CWindowObject::CurrentObject()
{
    return static_cast<CWindowObject*>(
        InterlockedCompareExchangePointer(reinterpret_cast<void* volatile*>(&g_current), nullptr, nullptr));
}

long CWindowObject::ConstructedCount()
{
    return InterlockedCompareExchange(&g_constructed, 0, 0);
}

int CWindowObject::RegisteredCount()
{
    return g_registry.Count();
}
