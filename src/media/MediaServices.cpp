#include "media/MediaServices.h"

bool PlayMovie(const char* /*fileName*/, int32_t /*mode*/, bool /*skippable*/)
{
    return false; // no decoder yet: as when the file is missing
}

bool IsMoviePlaying()
{
    return false;
}

void CloseMovie() {}
