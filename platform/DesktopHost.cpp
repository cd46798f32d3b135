// The desktop build's answers about its host.
#include "platform/Host.h"

bool HostIsBrowserPage()
{
    return false;
}
