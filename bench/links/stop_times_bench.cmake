set(BENCH_LIBS glowmere_window glowmere_show glowmere_testing_media platform_system glowmere_test_support GIF::GIF Qt6::Core)
