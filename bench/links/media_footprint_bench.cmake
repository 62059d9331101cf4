set(BENCH_LIBS glowmere_test_support X11::X11)
