set(BENCH_LIBS glowmere_pictures benchmark::benchmark)
