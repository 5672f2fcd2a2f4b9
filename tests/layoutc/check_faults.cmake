# A fault in a window's layout stops the build with a message that names the
# layout's file and line: layoutc's own for what it reads, the compiler's for
# a class, component, property or handler that the C++ does not have.
#
#   cmake -DLAYOUTC=... -DCXX=... -DSOURCE_DIR=... -DWORK_DIR=... -P check_faults.cmake

# Each case: a name, the line of the fault (0: none), then the layout.
set(good "object FormT: TFormT\n  Caption = 'T'\n  object Button1: TButton\n    Caption = 'Ok'\n    OnClick = Button1Click\n  end\nend\n")
set(cases
    "fault-free" 0 "${good}"
    "misspelt handler" 5 "object FormT: TFormT\n  Caption = 'T'\n  object Button1: TButton\n    Caption = 'Ok'\n    OnClick = Button1Clik\n  end\nend\n"
    "misspelt property" 4 "object FormT: TFormT\n  Caption = 'T'\n  object Button1: TButton\n    Captoin = 'Ok'\n    OnClick = Button1Click\n  end\nend\n"
    "misspelt class" 3 "object FormT: TFormT\n  Caption = 'T'\n  object Button1: TButon\n    Caption = 'Ok'\n    OnClick = Button1Click\n  end\nend\n"
    "misspelt component" 3 "object FormT: TFormT\n  Caption = 'T'\n  object Buton1: TButton\n    Caption = 'Ok'\n    OnClick = Button1Click\n  end\nend\n"
    "handler of another type" 5 "object FormT: TFormT\n  Caption = 'T'\n  object Button1: TButton\n    Caption = 'Ok'\n    OnMouseDown = Button1Click\n  end\nend\n"
    "design-time figure" 2 "object FormT: TFormT\n  PixelsPerInch = 72\n  object Button1: TButton\n  end\nend\n"
    "unterminated string" 4 "object FormT: TFormT\n  Caption = 'T'\n  object Button1: TButton\n    Caption = 'Ok\n  end\nend\n")

file(MAKE_DIRECTORY ${WORK_DIR})
set(failures "")
list(LENGTH cases n)
math(EXPR last "${n} - 1")
foreach(i RANGE 0 ${last} 3)
    math(EXPR j "${i} + 1")
    math(EXPR k "${i} + 2")
    list(GET cases ${i} name)
    list(GET cases ${j} line)
    list(GET cases ${k} text)
    string(REPLACE " " "_" file ${name})
    set(layout ${WORK_DIR}/${file}.layout)
    file(WRITE ${layout} "${text}")
    execute_process(COMMAND ${LAYOUTC} ${layout} tests/layoutc/FormT.h ${WORK_DIR}/${file}.cpp
                    RESULT_VARIABLE failed ERROR_VARIABLE said)
    if(NOT failed)
        execute_process(COMMAND ${CXX} -std=c++17 -fsyntax-only -I${SOURCE_DIR} ${WORK_DIR}/${file}.cpp
                        RESULT_VARIABLE failed ERROR_VARIABLE said)
    endif()
    if(line EQUAL 0)
        if(failed)
            string(APPEND failures "${name}: the build failed:\n${said}\n")
        endif()
    elseif(NOT failed)
        string(APPEND failures "${name}: the build went through\n")
    elseif(NOT said MATCHES "${file}\\.layout:${line}:")
        string(APPEND failures "${name}: no message names ${file}.layout:${line}:\n${said}\n")
    endif()
endforeach()
if(failures)
    message(FATAL_ERROR "${failures}")
endif()
