// Leaks memory on purpose and ends with status 0: under LeakSanitizer, with the project's
// suppressions, it must still be reported, so that the suppressions hide no leak of ours.

#include <cstdlib>

namespace {
void *volatile g_kept = nullptr;
}

int main()
{
    g_kept = std::malloc(4096);
    g_kept = nullptr;
    return 0;
}
