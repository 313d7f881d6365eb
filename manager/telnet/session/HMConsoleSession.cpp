/*
 * Keeps the single installed session factory and makes new sessions through it, giving null until
 * a factory is installed.
 */
#include "manager/telnet/session/HMConsoleSession.h"

static HMConsoleSessionFactory g_sessionFactory = nullptr;

void HMSetConsoleSessionFactory(HMConsoleSessionFactory factory)
{
    g_sessionFactory = factory;
}

IHMConsoleSession* HMCreateConsoleSession()
{
    return g_sessionFactory != nullptr ? g_sessionFactory() : nullptr;
}
