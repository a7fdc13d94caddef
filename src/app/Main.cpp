#include "platform/Backend.h"

#include <cstdio>

int main(int /*argc*/, char** /*argv*/)
{
    platform::Backend();
    return 0;
}
