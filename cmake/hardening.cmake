# Debian's hardening of programs, for the optimised builds on Linux (the
# program takes bytes from untrusted peers): fortified string and memory
# calls, which need the optimiser, stack protector and stack-clash probes,
# control-flow protection, position-independent executables and read-only
# relocations bound at start. Sanitizer builds leave it out: their run-times
# replace the fortified calls.
option(KESTRUNE_HARDENING "Harden the optimised builds on Linux" ON)
if(KESTRUNE_HARDENING AND NOT WIN32 AND NOT KESTRUNE_SANITIZE)
    set(optimised $<CONFIG:Release,RelWithDebInfo,MinSizeRel>)
    add_compile_definitions($<${optimised}:_FORTIFY_SOURCE=2>)
    add_compile_options(
        $<${optimised}:-fstack-protector-strong> $<${optimised}:-fstack-clash-protection>
        $<${optimised}:-fcf-protection>)
    add_link_options($<${optimised}:LINKER:-z,relro,-z,now>)
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    include(CheckPIESupported)
    check_pie_supported()
endif()
