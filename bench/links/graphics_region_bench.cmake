set(BENCH_LIBS glowmere_graphics benchmark::benchmark benchmark::benchmark_main)
