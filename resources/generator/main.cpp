// Draws the program's own map previews and job pictures into a Data directory:
//     velkor_pictures resources/Data
#include "pictures.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DATA_DIRECTORY\n", argv[0]);
        return 2;
    }
    const int written = velkor::pictures::WriteAllPictures(argv[1]);
    if (written < 0) {
        std::fprintf(stderr, "could not write the pictures under %s\n", argv[1]);
        return 1;
    }
    std::printf("%d pictures written under %s\n", written, argv[1]);
    return 0;
}
