extern "C" __attribute__((visibility("default"))) int tinctoria_app_placeholder() { return 0; }
