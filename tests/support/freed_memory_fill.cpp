// Freed memory is overwritten in every test program. The sanitizer's allocator moves
// every block that realloc resizes (shrinking too) and keeps the old one
// unused for a while, so a view into a buffer that was squeezed or grown
// would still read the old bytes and pass unnoticed. Filled, such a view
// reads garbage and the look-up that relied on it fails.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
    return "max_free_fill_size=1048576:free_fill_byte=170";
}
