// What the program runs in: a desktop or a page in a browser. The build links the file that
// answers for its target (DesktopHost.cpp or WebHost.cpp), so the platform's code asks
// instead of testing the compiler's target here and there.
#pragma once

bool HostIsBrowserPage();
