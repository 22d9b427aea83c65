/*
 * Keeps window pointers in opening order; Contains and Remove compare addresses only and never
 * dereference the pointer they are given.
 */
#include "app/common/OpenWindows.h"

#include <algorithm>

void OpenWindowRegistry::Add(iOpenWindow* window)
{
    if (window && !Contains(window))
        m_Windows.push_back(window);
}

void OpenWindowRegistry::Remove(iOpenWindow* window)
{
    m_Windows.erase(std::remove(m_Windows.begin(), m_Windows.end(), window), m_Windows.end());
}

bool OpenWindowRegistry::Contains(const iOpenWindow* window) const
{
    return std::find(m_Windows.begin(), m_Windows.end(), window) != m_Windows.end();
}
