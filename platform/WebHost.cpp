// The browser build's answers about its host: a page whose tab, address bar and full-screen
// button belong to the browser (see web/glimmora-shell.html and platform/WebPage.js).
#include "platform/Host.h"

bool HostIsBrowserPage()
{
    return true;
}
