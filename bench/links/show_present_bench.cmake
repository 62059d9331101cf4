set(BENCH_LIBS Qt6::Gui benchmark::benchmark benchmark::benchmark_main)
