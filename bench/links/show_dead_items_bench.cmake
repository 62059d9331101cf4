set(BENCH_LIBS glowmere_test_support)
