set(BENCH_LIBS glowmere_test_support JPEG::JPEG GIF::GIF X11::X11)
