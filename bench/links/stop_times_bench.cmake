set(BENCH_LIBS glowmere_window glowmere_show platform_system glowmere_test_support GIF::GIF Qt6::Core)
