
/*Velk Core ver 20250428
  Date: <date>
*/
#ifndef counter_H
#define counter_H
#include <systemc.h>
template<typename T> int _velk_readmem(T array[], const char *file, int start, int end, int sft) ;

SC_MODULE( counter ) {
  sc_signal<sc_uint<4> > r;
sc_in <sc_uint<1> >  en;
sc_out <sc_uint<4> > q;
sc_in <bool>  p_reset;
sc_in <bool>  m_clock;

   void _sc_method_q();
void _sc_method_r() ;
    SC_CTOR( counter )
 : 
  r("r"),
  en("en"),
  q("q"),
  p_reset("p_reset"),
  m_clock("m_clock")
     {
    SC_METHOD( _sc_method_r ) ;
    sensitive << m_clock.pos() << p_reset.pos() 
;
    SC_METHOD( _sc_method_q ) ;
    sensitive << r ;
};
};
   void counter::_sc_method_q() {
  q = r.read();
}
void counter::_sc_method_r() {
	if (p_reset)
     r = (sc_uint<4>)0ul;
	else
	if ((sc_uint<1>)(en.read()!=(sc_uint<1>)0ul))
      r = (sc_uint<4>)(r.read()+(sc_uint<4>)1ul);
}

/*Velk Core ver 20250428
  Date: <date>
*/
#endif
