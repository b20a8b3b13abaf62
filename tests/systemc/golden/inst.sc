
/*Velk Core ver 20250428
  Date: <date>
*/
#ifndef adder_H
#define adder_H
#include <systemc.h>
template<typename T> int _velk_readmem(T array[], const char *file, int start, int end, int sft) ;

SC_MODULE( adder ) {
sc_in <sc_uint<4> >  a;
sc_in <sc_uint<4> >  b;
sc_out <sc_uint<4> > s;
sc_in <bool>  p_reset;
sc_in <bool>  m_clock;

   void _sc_method_s();
    SC_CTOR( adder )
 : 
  a("a"),
  b("b"),
  s("s"),
  p_reset("p_reset"),
  m_clock("m_clock")
     {
    SC_METHOD( _sc_method_s ) ;
    sensitive << a << b ;
};
};
   void adder::_sc_method_s() {
  s = (sc_uint<4>)(a.read()+b.read());
}

/*Velk Core ver 20250428
  Date: <date>
*/
#endif

/*Velk Core ver 20250428
  Date: <date>
*/
#ifndef acc_H
#define acc_H
#include <systemc.h>
template<typename T> int _velk_readmem(T array[], const char *file, int start, int end, int sft) ;

SC_MODULE( acc ) {
  sc_signal<sc_uint<4> > r;
sc_in <sc_uint<4> >  d;
sc_out <sc_uint<4> > q;
sc_in <bool>  p_reset;
sc_in <bool>  m_clock;

   void _sc_method_q();
void _sc_method_r() ;
    SC_CTOR( acc )
 : 
  r("r"),
  d("d"),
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
   void acc::_sc_method_q() {
  q = r.read();
}
void acc::_sc_method_r() {
	if (p_reset)
     r = (sc_uint<4>)0ul;
	else
      r = (sc_uint<4>)(r.read()+d.read());
}

/*Velk Core ver 20250428
  Date: <date>
*/
#endif

/*Velk Core ver 20250428
  Date: <date>
*/
#ifndef top_H
#define top_H
#include <systemc.h>
template<typename T> int _velk_readmem(T array[], const char *file, int start, int end, int sft) ;

SC_MODULE( top ) {
adder  u;
adder  v;
adder  v_1;
acc  w;
  sc_signal<sc_uint<4> > _v_a;
  sc_signal<sc_uint<4> > _v_b;
  sc_signal<sc_uint<4> > _v_s;
  sc_signal<bool > _v_p_reset;
  sc_signal<bool > _v_m_clock;
  sc_signal<sc_uint<4> > _v_1_a;
  sc_signal<sc_uint<4> > _v_1_b;
  sc_signal<sc_uint<4> > _v_1_s;
  sc_signal<bool > _v_1_p_reset;
  sc_signal<bool > _v_1_m_clock;
  sc_signal<sc_uint<4> > _u_a;
  sc_signal<sc_uint<4> > _u_b;
  sc_signal<sc_uint<4> > _u_s;
  sc_signal<bool > _u_p_reset;
  sc_signal<bool > _u_m_clock;
  sc_signal<sc_uint<4> > _w_d;
  sc_signal<sc_uint<4> > _w_q;
  sc_signal<bool > _w_p_reset;
  sc_signal<bool > _w_m_clock;
sc_in <sc_uint<4> >  x;
sc_in <sc_uint<4> >  y;
sc_out <sc_uint<4> > s0;
sc_out <sc_uint<4> > s1;
sc_out <sc_uint<4> > s2;
sc_out <sc_uint<4> > s3;
sc_in <bool>  p_reset;
sc_in <bool>  m_clock;

   void _sc_method__v_a();
   void _sc_method__v_b();
   void _sc_method__v_s();
   void _sc_method__v_p_reset();
   void _sc_method__v_m_clock();
   void _sc_method__v_1_a();
   void _sc_method__v_1_b();
   void _sc_method__v_1_s();
   void _sc_method__v_1_p_reset();
   void _sc_method__v_1_m_clock();
   void _sc_method__u_a();
   void _sc_method__u_b();
   void _sc_method__u_s();
   void _sc_method__u_p_reset();
   void _sc_method__u_m_clock();
   void _sc_method__w_d();
   void _sc_method__w_q();
   void _sc_method__w_p_reset();
   void _sc_method__w_m_clock();
   void _sc_method_s0();
   void _sc_method_s1();
   void _sc_method_s2();
   void _sc_method_s3();
    SC_CTOR( top )
 : 
  u("u"),
  v("v"),
  v_1("v_1"),
  w("w"),
  _v_a("_v_a"),
  _v_b("_v_b"),
  _v_s("_v_s"),
  _v_p_reset("_v_p_reset"),
  _v_m_clock("_v_m_clock"),
  _v_1_a("_v_1_a"),
  _v_1_b("_v_1_b"),
  _v_1_s("_v_1_s"),
  _v_1_p_reset("_v_1_p_reset"),
  _v_1_m_clock("_v_1_m_clock"),
  _u_a("_u_a"),
  _u_b("_u_b"),
  _u_s("_u_s"),
  _u_p_reset("_u_p_reset"),
  _u_m_clock("_u_m_clock"),
  _w_d("_w_d"),
  _w_q("_w_q"),
  _w_p_reset("_w_p_reset"),
  _w_m_clock("_w_m_clock"),
  x("x"),
  y("y"),
  s0("s0"),
  s1("s1"),
  s2("s2"),
  s3("s3"),
  p_reset("p_reset"),
  m_clock("m_clock")
     {
    w.p_reset(_w_p_reset);
    w.m_clock(_w_m_clock);
    w.q(_w_q);
    w.d(_w_d);
    v.p_reset(_v_p_reset);
    v.m_clock(_v_m_clock);
    v.s(_v_s);
    v.a(_v_a);
    v.b(_v_b);
    v_1.p_reset(_v_1_p_reset);
    v_1.m_clock(_v_1_m_clock);
    v_1.s(_v_1_s);
    v_1.a(_v_1_a);
    v_1.b(_v_1_b);
    u.p_reset(_u_p_reset);
    u.m_clock(_u_m_clock);
    u.s(_u_s);
    u.a(_u_a);
    u.b(_u_b);
    SC_METHOD( _sc_method__v_a ) ;
    sensitive << x ;
    SC_METHOD( _sc_method__v_b ) ;
    SC_METHOD( _sc_method__v_p_reset ) ;
    sensitive << p_reset ;
    SC_METHOD( _sc_method__v_m_clock ) ;
    sensitive << m_clock ;
    SC_METHOD( _sc_method__v_1_a ) ;
    sensitive << y ;
    SC_METHOD( _sc_method__v_1_b ) ;
    SC_METHOD( _sc_method__v_1_p_reset ) ;
    sensitive << p_reset ;
    SC_METHOD( _sc_method__v_1_m_clock ) ;
    sensitive << m_clock ;
    SC_METHOD( _sc_method__u_a ) ;
    sensitive << x ;
    SC_METHOD( _sc_method__u_b ) ;
    sensitive << y ;
    SC_METHOD( _sc_method__u_p_reset ) ;
    sensitive << p_reset ;
    SC_METHOD( _sc_method__u_m_clock ) ;
    sensitive << m_clock ;
    SC_METHOD( _sc_method__w_d ) ;
    sensitive << x ;
    SC_METHOD( _sc_method__w_p_reset ) ;
    sensitive << p_reset ;
    SC_METHOD( _sc_method__w_m_clock ) ;
    sensitive << m_clock ;
    SC_METHOD( _sc_method_s0 ) ;
    sensitive << _u_s ;
    SC_METHOD( _sc_method_s1 ) ;
    sensitive << _v_s ;
    SC_METHOD( _sc_method_s2 ) ;
    sensitive << _v_1_s ;
    SC_METHOD( _sc_method_s3 ) ;
    sensitive << _w_q ;
};
};
   void top::_sc_method__v_a() {
  _v_a = x.read();
}
   void top::_sc_method__v_b() {
  _v_b = (sc_uint<4>)1ul;
}
   void top::_sc_method__v_s() {

}
   void top::_sc_method__v_p_reset() {
  _v_p_reset = p_reset.read();
}
   void top::_sc_method__v_m_clock() {
  _v_m_clock = m_clock.read();
}
   void top::_sc_method__v_1_a() {
  _v_1_a = y.read();
}
   void top::_sc_method__v_1_b() {
  _v_1_b = (sc_uint<4>)2ul;
}
   void top::_sc_method__v_1_s() {

}
   void top::_sc_method__v_1_p_reset() {
  _v_1_p_reset = p_reset.read();
}
   void top::_sc_method__v_1_m_clock() {
  _v_1_m_clock = m_clock.read();
}
   void top::_sc_method__u_a() {
  _u_a = x.read();
}
   void top::_sc_method__u_b() {
  _u_b = y.read();
}
   void top::_sc_method__u_s() {

}
   void top::_sc_method__u_p_reset() {
  _u_p_reset = p_reset.read();
}
   void top::_sc_method__u_m_clock() {
  _u_m_clock = m_clock.read();
}
   void top::_sc_method__w_d() {
  _w_d = x.read();
}
   void top::_sc_method__w_q() {

}
   void top::_sc_method__w_p_reset() {
  _w_p_reset = p_reset.read();
}
   void top::_sc_method__w_m_clock() {
  _w_m_clock = m_clock.read();
}
   void top::_sc_method_s0() {
  s0 = _u_s.read();
}
   void top::_sc_method_s1() {
  s1 = _v_s.read();
}
   void top::_sc_method_s2() {
  s2 = _v_1_s.read();
}
   void top::_sc_method_s3() {
  s3 = _w_q.read();
}

/*Velk Core ver 20250428
  Date: <date>
*/
#endif
